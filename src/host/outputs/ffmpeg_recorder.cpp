/*
 * Drives the first pass that the ffmpeg recordings share. The first frame fixes the size and
 * starts the feed; each later frame first writes the held frame once for every slot it covered,
 * then becomes the held frame. Finish writes the last held frame, waits for the feed, runs the
 * later passes only when nothing failed, removes the work files and turns the first failure into
 * one line.
 */
#include "host/outputs/ffmpeg_recorder.h"

#include <utility>

namespace host {

FfmpegRecorder::FfmpegRecorder(std::string path, double slotMs, const char* feedFailure)
    : path_(std::move(path)), feedFailure_(feedFailure), sampler_(slotMs) {}

void FfmpegRecorder::Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width,
                           int height) {
  if (failed_) return;
  if (!started_ && !Start(width, height)) return;
  if (width != width_ || height != height_) {
    Fail("the screen changed from " + std::to_string(width_) + "x" + std::to_string(height_) +
         " to " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    return;
  }
  int slots = sampler_.Advance(deviceMs);
  // With 40 ms slots, a frame held at slot 2 and a refresh at 205 ms (slot 5) writes the held
  // frame 3 times.
  for (int i = 0; i < slots && !failed_; ++i) WriteHeld();
  Hold(rgb, width, height, held_);
}

bool FfmpegRecorder::Finish(std::string* error) {
  if (!started_ && !failed_) Fail("the device showed nothing to record");
  if (started_ && !failed_) WriteHeld();
  // Waited for even after a failure, so the feed is reaped and its lines join said_.
  if (feed_.Finish() != 0 && !failed_) Fail(feedFailure_);
  said_ += feed_.Said();
  if (!failed_) Complete();
  RemoveWork(failed_);
  if (failed_) {
    *error = FfmpegFailure(path_, error_, said_);
    return false;
  }
  return true;
}

void FfmpegRecorder::Fail(const std::string& why) {
  if (!failed_) error_ = why;
  failed_ = true;
}

bool FfmpegRecorder::RunPass(const std::vector<std::string>& command, const char* failure) {
  std::string error;
  if (!RunFfmpeg(command, failure, &error, &said_)) {
    Fail(error);
    return false;
  }
  return true;
}

bool FfmpegRecorder::Start(int width, int height) {
  started_ = true;
  width_ = width;
  height_ = height;
  std::string error;
  if (!feed_.Start(FeedCommand(width, height), &error)) {
    Fail(error);
    return false;
  }
  return true;
}

void FfmpegRecorder::WriteHeld() {
  if (!feed_.Write(held_.data(), held_.size())) Fail("ffmpeg stopped taking frames");
}

}  // namespace host
