#include <cstdio>
#include <vector>

#include "files/output_file.h"
#include "files/wav_file.h"
#include "host/child_process.h"
#include "host/frame_sampler.h"
#include "host/options.h"
#include "host/recorder.h"
#include "host/sound_timeline.h"
#include "host/yuv_frame.h"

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
class VideoRecorder : public Recorder {
 public:
  explicit VideoRecorder(std::string path) : path_(std::move(path)), webm_(IsWebmPath(path_)) {}

  ~VideoRecorder() override { encoder_.Finish(); }

  bool Open(std::string* error) {
    return silent_.Open(path_, error) && final_.Open(path_, error) && sound_.Open(path_, error);
  }

  void Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) override {
    if (failed_) return;
    if (!started_ && !StartEncoder(width, height)) return;
    if (width != width_ || height != height_) return;
    int slots = sampler_.Advance(deviceMs);
    for (int i = 0; i < slots && !failed_; ++i) {
      if (!encoder_.Write(held_.data(), held_.size())) Fail("ffmpeg stopped taking frames");
    }
    held_.resize(Yuv420Size(width, height));
    ToYuv420(rgb, width, height, held_.data());
  }

  void Sound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count) override {
    if (failed_ || !started_) return;
    // Keep the sound where it was in time, to the sample: silence for what
    // was not played (before the first buffer, between buffers, while
    // paused), nothing from before the video.
    long long start = SampleAt(startUs, files::kDeviceSampleRate) -
                      SampleAt(std::uint64_t{sampler_.StartMs()} * 1000, files::kDeviceSampleRate);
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

  bool Finish(std::string* error) override {
    if (!started_ && !failed_) Fail("the device showed nothing to record");
    if (started_ && !failed_ && !encoder_.Write(held_.data(), held_.size())) {
      Fail("ffmpeg stopped taking frames");
    }
    if (encoder_.Finish() != 0 && !failed_) Fail("ffmpeg could not make the video");
    said_ += encoder_.Said();
    std::string soundError;
    if (!failed_ && playedSound_ && !sound_.Complete(&soundError)) Fail(soundError);
    if (!failed_) Mux();
    sound_.Discard();
    if (failed_) {
      silent_.Discard();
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

  bool StartEncoder(int width, int height) {
    started_ = true;
    width_ = width;
    height_ = height;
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
    std::string error;
    if (!encoder_.Start(args, &error)) {
      Fail(error);
      return false;
    }
    return true;
  }

  // Puts the finished video in place of the target.
  void Mux() {
    std::string error;
    if (!playedSound_) {
      if (!silent_.Commit(&error)) Fail(error);
      return;
    }
    std::vector<std::string> args =
        FfmpegCommand({"-i", ForFfmpeg(silent_.WritePath()), "-i", ForFfmpeg(sound_.WritePath()),
                       "-c:v", "copy", "-c:a", webm_ ? "libopus" : "aac", "-ar", "48000", "-b:a",
                       "96k", "-f", webm_ ? "webm" : "mp4", ForFfmpeg(final_.WritePath())});
    if (!RunFfmpeg(args, "ffmpeg could not add the sound", &error, &said_) ||
        !final_.Commit(&error)) {
      Fail(error);
    }
  }

  std::string path_;
  bool webm_;
  ChildProcess encoder_;
  files::OutputFile silent_;  // the video without sound
  files::OutputFile final_;   // the video with its sound
  files::WavWriter sound_;
  FrameSampler sampler_{kRefreshMs};
  std::vector<std::uint8_t> held_;  // yuv420p
  int width_ = 0;
  int height_ = 0;
  bool started_ = false;
  bool failed_ = false;
  bool playedSound_ = false;
  std::string error_;
  std::string said_;  // ffmpeg's lines, every pass
};

}  // namespace

std::unique_ptr<Recorder> OpenVideoRecorder(const std::string& path, std::string* error) {
  if (!FfmpegCanRecord(path, "a video", error)) return nullptr;
  auto recorder = std::make_unique<VideoRecorder>(path);
  if (!recorder->Open(error)) return nullptr;
  return recorder;
}

}  // namespace host
