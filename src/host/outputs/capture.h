// What a run leaves behind besides its exit code: screenshots at device
// times, a recording, and progress on stderr while recording. Both hosts
// feed it from their callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/outputs/output_formats.h"
#include "host/outputs/recorder.h"

namespace host {

class Capture {
 public:
  // progress: where the recording's progress goes (null: nowhere);
  // stopMs: the run's planned length, for the bar.
  Capture(std::vector<Screenshot> screenshots, std::unique_ptr<Recorder> recorder,
          std::ostream* progress, std::optional<std::uint32_t> stopMs, bool progressIsTerminal);

  // Whether a frame at deviceMs would be recorded or taken as a screenshot.
  bool WantsPixels(std::uint32_t deviceMs) const;
  // rgb may be null when WantsPixels said no.
  void Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height);
  // Samples the device began playing at startUs of device time.
  void Sound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count);

  // Completes the recording; reports screenshots never taken and files that
  // could not be written, one line each. False when anything failed.
  bool Finish(std::vector<std::string>* problems);

  // The device time of the last refresh seen.
  std::uint32_t LastDeviceMs() const;

 private:
  void ShowProgress(std::uint32_t deviceMs, bool last);

  // Refreshes and sound come from different device threads in real time.
  mutable std::mutex mutex_;
  std::vector<Screenshot> pending_;  // sorted by time
  std::unique_ptr<Recorder> recorder_;
  std::ostream* progress_;
  std::optional<std::uint32_t> stopMs_;
  bool progressIsTerminal_;
  std::vector<std::string> problems_;
  std::uint32_t lastMs_ = 0;
  std::int64_t lastShownStep_ = -1;
  std::string lastLine_;
  bool sawFrame_ = false;
};

// "[#########-----------]  12.3 / 30.0 s" or, without a planned end, "12.3 s".
std::string ProgressLine(std::uint32_t deviceMs, std::optional<std::uint32_t> totalMs);

}  // namespace host
