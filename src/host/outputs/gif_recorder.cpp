#include <cstring>
#include <vector>

#include "files/output_file.h"
#include "host/outputs/ffmpeg_recorder.h"
#include "host/outputs/recorder.h"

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
class GifRecorder : public FfmpegRecorder {
 public:
  explicit GifRecorder(std::string path)
      : FfmpegRecorder(std::move(path), kFrameMs, "ffmpeg could not keep the frames") {}

  ~GifRecorder() override { EndFeed(); }

  bool Open(std::string* error) {
    return frames_.Open(Path(), error) && palette_.Open(Path(), error) &&
           final_.Open(Path(), error);
  }

  void Sound(std::uint64_t, const std::uint8_t*, std::size_t) override {}

 private:
  std::vector<std::string> FeedCommand(int width, int height) override {
    // 0x00RRGGBB in memory on a little-endian host is ffmpeg's bgr0.
    return FfmpegCommand({"-f",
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
  }

  void Hold(const std::uint32_t* rgb, int width, int height,
            std::vector<std::uint8_t>& held) override {
    held.resize(static_cast<std::size_t>(width) * height * sizeof *rgb);
    std::memcpy(held.data(), rgb, held.size());
  }

  void Complete() override {
    const std::vector<std::string> args =
        FfmpegCommand({"-i", ForFfmpeg(frames_.WritePath()), "-i", ForFfmpeg(palette_.WritePath()),
                       "-lavfi", "[0:v][1:v]paletteuse=dither=sierra2_4a:diff_mode=rectangle", "-f",
                       "gif", ForFfmpeg(final_.WritePath())});
    std::string error;
    if (RunPass(args, "ffmpeg could not make the GIF") && !final_.Commit(&error)) Fail(error);
  }

  void RemoveWork(bool failed) override {
    frames_.Discard();
    palette_.Discard();
    if (failed) final_.Discard();
  }

  files::OutputFile frames_;   // every frame, lossless
  files::OutputFile palette_;  // the colours the frames use
  files::OutputFile final_;
};

}  // namespace

std::unique_ptr<Recorder> OpenGifRecorder(const std::string& path, std::string* error) {
  if (!FfmpegCanRecord(path, "a GIF", error)) return nullptr;
  auto recorder = std::make_unique<GifRecorder>(path);
  if (!recorder->Open(error)) return nullptr;
  return recorder;
}

}  // namespace host
