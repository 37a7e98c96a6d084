// Device time paced to the page's clock: each animation frame says how far
// the device may run. Device time follows wall time one for one; while the
// page is held (hidden or blurred) it stops once the program has been told,
// and it never races to catch up on time the page spent elsewhere.
#pragma once

#include <cstdint>

namespace host {

class DevicePacer {
 public:
  // Lag beyond which the device gives up on catching up (a hidden tab, a
  // slow machine), and the device time a hold still lets pass so that the
  // program can take in the loss of activation.
  static constexpr std::uint64_t kMostBehindUs = 250000;
  static constexpr std::uint64_t kHoldGraceUs = 150000;

  // The device time the device may reach by this animation frame, given the
  // page's clock and the device's time now.
  std::uint64_t Allow(double wallMs, std::uint64_t deviceUs);

  // Holds device time (the page was hidden or blurred) or lets it go again.
  void Hold(bool held, std::uint64_t deviceUs);
  bool Held() const { return held_; }

 private:
  bool started_ = false;
  double wallBaseMs_ = 0;
  std::uint64_t deviceBaseUs_ = 0;
  bool held_ = false;
  bool rebase_ = false;
  std::uint64_t holdUntilUs_ = 0;
};

}  // namespace host
