#include <vector>

#include "files/output_file.h"
#include "host/child_process.h"
#include "host/frame_sampler.h"
#include "host/recorder.h"

namespace host {
namespace {

// 25 frames a second: smooth enough, and every GIF viewer honours 4/100 s.
constexpr int kFramesPerSecond = 25;
constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

// An animated GIF made by ffmpeg in two passes. While the device runs, its
// frames go down a pipe into a lossless video beside the target, and the
// same ffmpeg counts their colours into a palette (palettegen keeps counts,
// not frames, so a long run costs no memory). Finish then maps the frames
// onto that palette, each frame only the rectangle that changed, unchanged
// pixels transparent. A run of at most 255 colours, as the device's usually
// is, keeps every colour exactly (error diffusion has no error to spread);
// beyond that the colours are dithered. Stopped by a first signal, the run
// ends through Finish and the GIF holds what was recorded.
class GifRecorder : public Recorder {
 public:
  explicit GifRecorder(std::string path) : path_(std::move(path)) {}

  ~GifRecorder() override { collector_.Finish(); }

  bool Open(std::string* error) {
    return frames_.Open(path_, error) && palette_.Open(path_, error) && final_.Open(path_, error);
  }

  void Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) override {
    if (failed_) return;
    if (!started_ && !StartCollector(width, height)) return;
    if (width != width_ || height != height_) return;
    int slots = sampler_.Advance(deviceMs);
    for (int i = 0; i < slots && !failed_; ++i) WriteHeld();
    held_.assign(rgb, rgb + static_cast<std::size_t>(width) * height);
  }

  void Sound(std::uint64_t, const std::uint8_t*, std::size_t) override {}

  bool Finish(std::string* error) override {
    if (!started_ && !failed_) Fail("the device showed nothing to record");
    if (started_ && !failed_) WriteHeld();
    if (collector_.Finish() != 0 && !failed_) Fail("ffmpeg could not keep the frames");
    said_ += collector_.Said();
    if (!failed_) MakeGif();
    frames_.Discard();
    palette_.Discard();
    if (failed_) {
      final_.Discard();
      *error = FfmpegFailure(path_, error_, said_);
      return false;
    }
    return true;
  }

 private:
  void Fail(const std::string& why) {
    if (!failed_) error_ = why;
    failed_ = true;
  }

  void WriteHeld() {
    if (!collector_.Write(held_.data(), held_.size() * sizeof held_[0])) {
      Fail("ffmpeg stopped taking frames");
    }
  }

  bool StartCollector(int width, int height) {
    started_ = true;
    width_ = width;
    height_ = height;
    // 0x00RRGGBB in memory on a little-endian host is ffmpeg's bgr0.
    const std::vector<std::string> args =
        FfmpegCommand({"-f",
                       "rawvideo",
                       "-pix_fmt",
                       "bgr0",
                       "-video_size",
                       std::to_string(width) + "x" + std::to_string(height),
                       "-framerate",
                       std::to_string(kFramesPerSecond),
                       "-i",
                       "pipe:0",
                       "-filter_complex",
                       "split[keep][count];[count]palettegen=stats_mode=full[palette]",
                       "-map",
                       "[palette]",
                       "-update",
                       "1",
                       "-f",
                       "image2",
                       "-c:v",
                       "png",
                       ForFfmpeg(palette_.WritePath()),
                       "-map",
                       "[keep]",
                       "-c:v",
                       "libx264rgb",
                       "-preset",
                       "ultrafast",
                       "-qp",
                       "0",
                       "-f",
                       "matroska",
                       ForFfmpeg(frames_.WritePath())});
    std::string error;
    if (!collector_.Start(args, &error)) {
      Fail(error);
      return false;
    }
    return true;
  }

  void MakeGif() {
    const std::vector<std::string> args =
        FfmpegCommand({"-i", ForFfmpeg(frames_.WritePath()), "-i", ForFfmpeg(palette_.WritePath()),
                       "-lavfi", "[0:v][1:v]paletteuse=dither=sierra2_4a:diff_mode=rectangle", "-f",
                       "gif", ForFfmpeg(final_.WritePath())});
    std::string error;
    if (!RunFfmpeg(args, "ffmpeg could not make the GIF", &error, &said_) ||
        !final_.Commit(&error)) {
      Fail(error);
    }
  }

  std::string path_;
  ChildProcess collector_;
  files::OutputFile frames_;   // every frame, lossless
  files::OutputFile palette_;  // the colours the frames use
  files::OutputFile final_;
  FrameSampler sampler_{kFrameMs};
  std::vector<std::uint32_t> held_;
  int width_ = 0;
  int height_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::string error_;
  std::string said_;  // ffmpeg's lines, both passes
};

}  // namespace

std::unique_ptr<Recorder> OpenGifRecorder(const std::string& path, std::string* error) {
  if (!FfmpegCanRecord(path, "a GIF", error)) return nullptr;
  auto recorder = std::make_unique<GifRecorder>(path);
  if (!recorder->Open(error)) return nullptr;
  return recorder;
}

}  // namespace host
