/*
 * Holds input for the device under one mutex. Scheduled events stay sorted in a vector with a
 * cursor, live events wait in a deque, and a signal's close request is an atomic flag. TakeDue
 * drains them in one call: live events, the signal's close, the scheduled events now due, then the
 * repeating close.
 */
#include "host/run/input_queue.h"

#include <algorithm>

namespace host {

namespace {
constexpr std::uint32_t kCloseRepeatMs = 1000;
}  // namespace

void InputQueue::Schedule(std::vector<TimedEvent> events) {
  std::lock_guard lock(mutex_);
  // Drops the events already handed out, so the cursor starts again at zero over the ones still
  // waiting.
  scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  scheduled_.insert(scheduled_.end(), events.begin(), events.end());
  // Stable, so events at equal times keep the order in which they were scheduled.
  std::stable_sort(
      scheduled_.begin(), scheduled_.end(),
      [](const TimedEvent& a, const TimedEvent& b) { return a.deviceMs < b.deviceMs; });
}

void InputQueue::CloseAt(std::uint32_t stopMs) {
  std::lock_guard lock(mutex_);
  closeAt_ = stopMs;
}

void InputQueue::Push(const platform::HostEvent& event) {
  std::lock_guard lock(mutex_);
  live_.push_back(event);
}

void InputQueue::TakeDue(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out) {
  std::lock_guard lock(mutex_);
  out.insert(out.end(), live_.begin(), live_.end());
  live_.clear();
  // The exchange clears the flag, so one signal yields one Close.
  if (closeFromSignal_.exchange(false)) out.push_back({platform::HostEvent::Kind::Close, 0, 0});
  while (next_ < scheduled_.size() && scheduled_[next_].deviceMs <= deviceMs) {
    out.push_back(scheduled_[next_].event);
    ++next_;
  }
  if (closeAt_ && *closeAt_ <= deviceMs) {
    out.push_back({platform::HostEvent::Kind::Close, 0, 0});
    // Re-arms the close; for example, a closeAt of 5000 reached at 5016 sends Close and next fires
    // at 6016.
    closeAt_ = deviceMs + kCloseRepeatMs;
  }
}

}  // namespace host
