/*
 * Collects what a run leaves behind besides showing it. Each refresh writes, as PNGs, every
 * pending screenshot whose device time has come, then goes to the optional recorder, then to the
 * progress line; sound goes only to the recorder. One mutex guards all state because refreshes and
 * sound arrive on different threads. WantsPixels lets the caller skip producing pixels when no
 * output needs them. Finish, at the end, reports screenshots never taken, closes the recording and
 * hands over every problem collected.
 */
#include "host/outputs/capture.h"

#include <algorithm>
#include <cstdio>

#include "files/png_file.h"

namespace host {
namespace {

// The number of characters in the bar; ProgressLine fills them in proportion to the device time
// elapsed.
constexpr int kBarWidth = 30;

std::string Seconds(std::uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ms / 1000.0);
  return text;
}

}  // namespace

std::string ProgressLine(std::uint32_t deviceMs, std::optional<std::uint32_t> totalMs) {
  if (!totalMs || *totalMs == 0) return Seconds(deviceMs) + " s";
  std::uint32_t shown = std::min(deviceMs, *totalMs);
  // Widened to 64 bits so that shown * 30 cannot overflow; for example, 12300 of 30000 ms gives 12
  // '#' and 18 '-'.
  int filled = static_cast<int>(static_cast<std::uint64_t>(shown) * kBarWidth / *totalMs);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "] " + Seconds(shown) +
         " / " + Seconds(*totalMs) + " s";
}

Capture::Capture(std::vector<Screenshot> screenshots, std::unique_ptr<Recorder> recorder,
                 std::ostream* progress, std::optional<std::uint32_t> stopMs,
                 bool progressIsTerminal)
    : pending_(std::move(screenshots)),
      recorder_(std::move(recorder)),
      progress_(recorder_ ? progress : nullptr),
      stopMs_(stopMs),
      progressIsTerminal_(progressIsTerminal) {
  // Stable, so screenshots at the same time are written in the order given.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Screenshot& a, const Screenshot& b) {
    return a.deviceMs < b.deviceMs;
  });
}

bool Capture::WantsPixels(std::uint32_t deviceMs) const {
  std::lock_guard lock(mutex_);
  return recorder_ != nullptr || (!pending_.empty() && pending_.front().deviceMs <= deviceMs);
}

void Capture::Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) {
  std::lock_guard lock(mutex_);
  sawFrame_ = true;
  lastMs_ = deviceMs;
  if (rgb != nullptr) {
    // The first refresh at or after a screenshot's time is the screen then.
    while (!pending_.empty() && pending_.front().deviceMs <= deviceMs) {
      std::string error;
      if (!files::WritePng(pending_.front().path, rgb, width, height, &error))
        problems_.push_back(error);
      pending_.erase(pending_.begin());
    }
    if (recorder_) recorder_->Frame(deviceMs, rgb, width, height);
  }
  ShowProgress(deviceMs, false);
}

void Capture::Sound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  if (recorder_) recorder_->Sound(startUs, samples, count);
}

void Capture::ShowProgress(std::uint32_t deviceMs, bool last) {
  if (!progress_) return;
  // On a terminal the line is redrawn every quarter second of device time;
  // in a log, a line every tenth of the run (or every ten seconds).
  if (stopMs_) deviceMs = std::min(deviceMs, *stopMs_);  // the close takes a moment
  std::int64_t step;
  if (progressIsTerminal_) {
    step = deviceMs / 250;
  } else if (stopMs_) {
    // For a 60000 ms plan the step changes every 6000 ms; the max avoids dividing by a planned
    // length of zero.
    step = static_cast<std::int64_t>(deviceMs) * 10 / std::max<std::uint32_t>(*stopMs_, 1);
  } else {
    step = deviceMs / 10000;
  }
  // lastShownStep_ starts at -1, so the first call prints; the last call prints even within the
  // same step.
  if (step == lastShownStep_ && !last) return;
  lastShownStep_ = step;
  std::string line = "dozeze: recording " + ProgressLine(deviceMs, stopMs_);
  // The last call finishes the line, and in a log says where the run ended.
  if (last && !progressIsTerminal_ && line == lastLine_) return;
  lastLine_ = line;
  if (progressIsTerminal_) {
    *progress_ << '\r' << line << (last ? "\n" : "") << std::flush;
  } else {
    *progress_ << line << '\n' << std::flush;
  }
}

std::uint32_t Capture::LastDeviceMs() const {
  std::lock_guard lock(mutex_);
  return lastMs_;
}

bool Capture::Finish(std::vector<std::string>* problems) {
  std::lock_guard lock(mutex_);
  for (const Screenshot& shot : pending_) {
    problems_.push_back(shot.path + ": not taken, the program ended at " +
                        (sawFrame_ ? Seconds(lastMs_) + " s" : "its first refresh") +
                        " of device time");
  }
  pending_.clear();
  if (recorder_) {
    ShowProgress(lastMs_, true);
    std::string error;
    if (!recorder_->Finish(&error)) problems_.push_back(error);
    // Dropped so that later calls neither record nor show progress.
    recorder_.reset();
  }
  // Appends to the caller's list and empties its own, so a second Finish reports nothing already
  // reported.
  problems->insert(problems->end(), problems_.begin(), problems_.end());
  bool ok = problems_.empty();
  problems_.clear();
  return ok;
}

}  // namespace host
