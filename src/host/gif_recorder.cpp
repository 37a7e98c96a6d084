#include <vector>

#include "host/frame_sampler.h"
#include "host/gif_writer.h"
#include "host/output_file.h"
#include "host/recorder.h"

namespace host {
namespace {

// 25 frames a second: smooth enough, and every GIF viewer honours 4/100 s.
constexpr int kFrameCs = 4;

class GifRecorder : public Recorder {
 public:
  explicit GifRecorder(std::string path) : path_(std::move(path)) {}

  void Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) override {
    if (failed_) return;
    if (!opened_) {
      opened_ = true;
      failed_ = !gif_.Open(path_, width, height, &error_);
      width_ = width;
      height_ = height;
    }
    if (failed_ || width != width_ || height != height_) return;
    int slots = sampler_.Advance(deviceMs);
    if (slots > 0 && !gif_.AddFrame(held_.data(), slots * kFrameCs)) failed_ = true;
    held_.assign(rgb, rgb + static_cast<std::size_t>(width) * height);
  }

  void Sound(std::uint32_t, const std::uint8_t*, std::size_t) override {}

  bool Finish(std::string* error) override {
    if (!opened_) {
      *error = path_ + ": the device showed nothing to record";
      return false;
    }
    if (!failed_ && !held_.empty()) failed_ = !gif_.AddFrame(held_.data(), kFrameCs);
    // Close names the reason of a failed write, whenever it happened.
    if (!gif_.Close(&error_) || failed_) {
      *error = error_.empty() ? "cannot write " + path_ : error_;
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  GifWriter gif_;
  FrameSampler sampler_{kFrameCs * 10.0};
  std::vector<std::uint32_t> held_;
  int width_ = 0;
  int height_ = 0;
  bool opened_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<Recorder> OpenGifRecorder(const std::string& path, std::string* error) {
  // Fail now rather than after a long run when the file cannot be made;
  // what is there now stays until the recording is complete.
  if (!CheckOutputPath(path, error)) return nullptr;
  return std::make_unique<GifRecorder>(path);
}

}  // namespace host
