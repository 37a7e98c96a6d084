#include "host/web/device_pacer.h"

namespace host {

std::uint64_t DevicePacer::Allow(double wallMs, std::uint64_t deviceUs) {
  if (held_) return holdUntilUs_ > deviceUs ? holdUntilUs_ : deviceUs;
  if (!started_ || rebase_) {
    started_ = true;
    rebase_ = false;
    wallBaseMs_ = wallMs;
    deviceBaseUs_ = deviceUs;
  }
  double elapsedMs = wallMs > wallBaseMs_ ? wallMs - wallBaseMs_ : 0;
  std::uint64_t target = deviceBaseUs_ + static_cast<std::uint64_t>(elapsedMs * 1000.0);
  if (target > deviceUs + kMostBehindUs) {
    // Start again from here: the lost time is dropped, not run in a burst.
    wallBaseMs_ = wallMs;
    deviceBaseUs_ = deviceUs;
    return deviceUs;
  }
  return target;
}

void DevicePacer::Hold(bool held, std::uint64_t deviceUs) {
  if (held == held_) return;
  held_ = held;
  if (held) {
    holdUntilUs_ = deviceUs + kHoldGraceUs;
  } else {
    rebase_ = true;
  }
}

}  // namespace host
