#include "host/recorder.h"
#include "host/wav_file.h"

namespace host {
namespace {

// The sound exactly as the device played it, screen ignored.
class WavRecorder : public Recorder {
 public:
  bool Open(const std::string& path, std::string* error) { return wav_.Open(path, error); }
  void Frame(std::uint32_t, const std::uint32_t*, int, int) override {}
  void Sound(std::uint32_t, const std::uint8_t* samples, std::size_t count) override {
    wav_.Write(samples, count);
  }
  bool Finish(std::string* error) override { return wav_.Close(error); }

 private:
  WavWriter wav_;
};

}  // namespace

std::unique_ptr<Recorder> OpenWavRecorder(const std::string& path, std::string* error) {
  auto recorder = std::make_unique<WavRecorder>();
  if (!recorder->Open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
