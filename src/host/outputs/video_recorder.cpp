#include <cstdio>
#include <vector>

#include "files/output_file.h"
#include "files/wav_file.h"
#include "host/outputs/ffmpeg_recorder.h"
#include "host/outputs/output_formats.h"
#include "host/outputs/recorder.h"
#include "host/outputs/sound_timeline.h"
#include "host/outputs/yuv_frame.h"

namespace host {
namespace {

// The device refreshes its screen 60 times a second; so does the video.
constexpr double kRefreshMs = 1000.0 / 60;

// Two passes through ffmpeg: the frames go down a pipe into a video without
// sound while the sound goes into a WAV file; Finish then puts the two
// together. Feeding both at once through two pipes could stall, since
// ffmpeg reads its inputs in its own order. All three files are new files
// beside the target (see OutputFile); only the finished video takes its
// place.
class VideoRecorder : public FfmpegRecorder {
 public:
  explicit VideoRecorder(const std::string& path)
      : FfmpegRecorder(path, kRefreshMs, "ffmpeg could not make the video"),
        webm_(IsWebmPath(path)) {}

  ~VideoRecorder() override { EndFeed(); }

  bool Open(std::string* error) {
    return silent_.Open(Path(), error) && final_.Open(Path(), error) && sound_.Open(Path(), error);
  }

  void Sound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count) override {
    if (Failed() || !Started()) return;
    // Keep the sound where it was in time, to the sample: silence for what
    // was not played (before the first buffer, between buffers, while
    // paused), nothing from before the video.
    long long start = SampleAt(startUs, files::kDeviceSampleRate) -
                      SampleAt(std::uint64_t{StartMs()} * 1000, files::kDeviceSampleRate);
    long long written = static_cast<long long>(sound_.SamplesWritten());
    if (start > written) {
      std::vector<std::uint8_t> silence(static_cast<std::size_t>(start - written), 0x80);
      sound_.Write(silence.data(), silence.size());
    }
    long long skip = start < 0 ? -start : 0;
    if (skip < static_cast<long long>(count)) {
      sound_.Write(samples + skip, count - static_cast<std::size_t>(skip));
      playedSound_ = true;
    }
  }

 private:
  std::vector<std::string> FeedCommand(int width, int height) override {
    std::vector<std::string> args = FfmpegCommand(
        {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size",
         std::to_string(width) + "x" + std::to_string(height), "-framerate", "60", "-i", "pipe:0"});
    if (webm_) {
      args.insert(args.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                               "-row-mt", "1", "-crf", "24", "-b:v", "0"});
    } else {
      // The fastest preset: at this crf it keeps the screen at least as
      // close as veryfast does, in a third of the time, for a larger file
      // (docs/RELIABILITY.md has the figures).
      args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "16"});
    }
    // What ToYuv420 made, said in the file so that players turn it back the same way.
    args.insert(args.end(), {"-colorspace", "smpte170m", "-color_primaries", "smpte170m",
                             "-color_trc", "smpte170m", "-color_range", "tv", "-f",
                             webm_ ? "webm" : "mp4", ForFfmpeg(silent_.WritePath())});
    return args;
  }

  void Hold(const std::uint32_t* rgb, int width, int height,
            std::vector<std::uint8_t>& held) override {
    held.resize(Yuv420Size(width, height));
    ToYuv420(rgb, width, height, held.data());
  }

  // Puts the finished video in place of the target.
  void Complete() override {
    std::string error;
    if (playedSound_ && !sound_.Complete(&error)) {
      Fail(error);
      return;
    }
    if (!playedSound_) {
      if (!silent_.Commit(&error)) Fail(error);
      return;
    }
    std::vector<std::string> args =
        FfmpegCommand({"-i", ForFfmpeg(silent_.WritePath()), "-i", ForFfmpeg(sound_.WritePath()),
                       "-c:v", "copy", "-c:a", webm_ ? "libopus" : "aac", "-ar", "48000", "-b:a",
                       "96k", "-f", webm_ ? "webm" : "mp4", ForFfmpeg(final_.WritePath())});
    if (RunPass(args, "ffmpeg could not add the sound") && !final_.Commit(&error)) Fail(error);
  }

  void RemoveWork(bool failed) override {
    sound_.Discard();
    if (failed) {
      silent_.Discard();
      final_.Discard();
    }
  }

  bool webm_;
  files::OutputFile silent_;  // the video without sound
  files::OutputFile final_;   // the video with its sound
  files::WavWriter sound_;
  bool playedSound_ = false;
};

}  // namespace

std::unique_ptr<Recorder> OpenVideoRecorder(const std::string& path, std::string* error) {
  if (!FfmpegCanRecord(path, "a video", error)) return nullptr;
  auto recorder = std::make_unique<VideoRecorder>(path);
  if (!recorder->Open(error)) return nullptr;
  return recorder;
}

}  // namespace host
