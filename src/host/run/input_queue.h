// Input waiting for the device: scripted events at their device times and
// live events from a window, handed over by Host::TakeInput.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "host/run/input_script.h"

namespace host {

class InputQueue {
 public:
  // Events at device times, in time order.
  void Schedule(std::vector<TimedEvent> events);
  // The window's close button at stopMs, and again every second after while
  // the run goes on (a press before the window exists finds nothing to
  // close): how --seconds ends a run through the program's own shutdown.
  void CloseAt(std::uint32_t stopMs);
  // An event that is due at once; callable from any thread.
  void Push(const platform::HostEvent& event);
  // The close button, pressed from a signal handler (only an atomic store).
  void CloseFromSignal() { closeFromSignal_.store(true); }

  // Appends everything due by deviceMs: live events first, then scheduled
  // ones in time order.
  void TakeDue(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out);

 private:
  std::mutex mutex_;
  std::deque<platform::HostEvent> live_;
  std::vector<TimedEvent> scheduled_;  // sorted by time
  std::size_t next_ = 0;
  std::optional<std::uint32_t> closeAt_;
  std::atomic<bool> closeFromSignal_{false};
};

}  // namespace host
