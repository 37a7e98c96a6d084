// Turns display refreshes at device times into the fixed frame rate of a
// recording: each refresh lands in the slot nearest its time, a later
// refresh in the same slot replaces it, and a held frame fills the slots
// until the next one arrives.
#pragma once

#include <cmath>
#include <cstdint>

namespace host {

class FrameSampler {
 public:
  explicit FrameSampler(double periodMs) : periodMs_(periodMs) {}

  // A refresh at deviceMs: returns how many slots the frame held so far
  // covers (0: it is replaced or there was none). The new frame is held next.
  int Advance(std::uint32_t deviceMs) {
    long long slot = std::llround(deviceMs / periodMs_);
    if (!holding_) {
      holding_ = true;
      firstSlot_ = heldSlot_ = slot;
      return 0;
    }
    if (slot <= heldSlot_) return 0;
    long long covered = slot - heldSlot_;
    heldSlot_ = slot;
    return static_cast<int>(covered);
  }

  // The device time at which the recording's first slot begins.
  std::uint32_t StartMs() const {
    return static_cast<std::uint32_t>(std::llround(firstSlot_ * periodMs_));
  }

 private:
  double periodMs_;
  bool holding_ = false;
  long long firstSlot_ = 0;
  long long heldSlot_ = 0;
};

}  // namespace host
