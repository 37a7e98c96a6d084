// What the recordings made through ffmpeg (video, GIF) share: a first pass
// fed the screen down a pipe at a fixed frame rate, the passes after it,
// and one way to fail. The first failure is kept and ends the recording;
// Finish then removes every work file and says it as
// "cannot write TARGET: reason" (FfmpegFailure).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/outputs/child_process.h"
#include "host/outputs/frame_sampler.h"
#include "host/outputs/recorder.h"

namespace host {

class FfmpegRecorder : public Recorder {
 public:
  ~FfmpegRecorder() override = default;

  // Starts the first pass at the first frame. A frame of another size than
  // the first fails the recording: ffmpeg was told one size.
  void Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) final;
  bool Finish(std::string* error) final;

 protected:
  // slotMs: the recording's frame period; feedFailure: what a first pass
  // that ends in failure failed at.
  FfmpegRecorder(std::string path, double slotMs, const char* feedFailure);

  // The first pass's command, reading width x height frames from its
  // standard input in the form Hold makes.
  virtual std::vector<std::string> FeedCommand(int width, int height) = 0;
  // The frame as the first pass takes it, into held.
  virtual void Hold(const std::uint32_t* rgb, int width, int height,
                    std::vector<std::uint8_t>& held) = 0;
  // The passes after the first, which it ended well; each calls Fail.
  virtual void Complete() = 0;
  // Removes the work files, and the unfinished target when failed.
  virtual void RemoveWork(bool failed) = 0;

  // Waits for the first pass's ffmpeg; a recorder's destructor calls it
  // before its work files go, which that ffmpeg may still be writing.
  void EndFeed() { feed_.Finish(); }
  // Keeps the first reason only; the recording is over from here.
  void Fail(const std::string& why);
  bool Failed() const { return failed_; }
  bool Started() const { return started_; }
  const std::string& Path() const { return path_; }
  // The device time at which the recording's first frame begins.
  std::uint32_t StartMs() const { return sampler_.StartMs(); }
  // Runs a pass after the first to its end, keeping what ffmpeg said;
  // false (and failed) when it fails.
  bool RunPass(const std::vector<std::string>& command, const char* failure);

 private:
  bool Start(int width, int height);
  void WriteHeld();

  std::string path_;
  const char* feedFailure_;
  ChildProcess feed_;
  FrameSampler sampler_;
  std::vector<std::uint8_t> held_;  // the last frame, as the first pass takes it
  int width_ = 0;
  int height_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::string error_;
  std::string said_;  // ffmpeg's lines, every pass
};

}  // namespace host
