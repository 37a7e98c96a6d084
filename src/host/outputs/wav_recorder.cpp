#include "files/wav_file.h"
#include "host/outputs/recorder.h"

namespace host {
namespace {

// The sound exactly as the device played it, screen ignored.
class WavRecorder : public Recorder {
 public:
  bool Open(const std::string& path, std::string* error) {
    path_ = path;
    return wav_.Open(path, error);
  }
  void Frame(std::uint32_t, const std::uint32_t*, int, int) override {}
  void Sound(std::uint64_t, const std::uint8_t* samples, std::size_t count) override {
    wav_.Write(samples, count);
  }
  bool Finish(std::string* error) override {
    // A file of no sound would pass for a recording: none is made.
    if (wav_.SamplesWritten() == 0) {
      wav_.Discard();
      *error = "cannot write " + path_ + ": the device played no sound, so nothing was recorded";
      return false;
    }
    return wav_.Close(error);
  }

 private:
  std::string path_;
  files::WavWriter wav_;
};

}  // namespace

std::unique_ptr<Recorder> OpenWavRecorder(const std::string& path, std::string* error) {
  auto recorder = std::make_unique<WavRecorder>();
  if (!recorder->Open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
