#include "host/web/device_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using host::DevicePacer;

// One animation frame: the page's clock, the device's time then, and the
// device time the pacer should allow.
struct Frame {
  double wallMs;
  std::uint64_t deviceUs;
  std::uint64_t allowUs;
};

struct PacerCase {
  const char* name;
  Frame frames[4];
};

class DevicePacerFrames : public ::testing::TestWithParam<PacerCase> {};

TEST_P(DevicePacerFrames, AllowsWhatTheWallClockSays) {
  DevicePacer pacer;
  for (const Frame& f : GetParam().frames) {
    EXPECT_EQ(pacer.Allow(f.wallMs, f.deviceUs), f.allowUs) << "at " << f.wallMs << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, DevicePacerFrames,
    ::testing::Values(
        // Device time follows wall time from the first frame on.
        PacerCase{"OneForOne",
                  {{1000, 0, 0}, {1016.5, 0, 16500}, {1033, 16000, 33000}, {1050, 33000, 50000}}},
        // A device ahead of the page (a refresh landed past the limit) just
        // waits for the wall clock to catch up.
        PacerCase{"DeviceAhead",
                  {{0, 5000, 5000}, {10, 16000, 15000}, {20, 16000, 25000}, {30, 25000, 35000}}},
        // Half a second away (a hidden tab): the lost time is dropped and
        // pacing starts again from the device's time.
        PacerCase{"LongGapDropped",
                  {{0, 0, 0}, {16, 16000, 16000}, {600, 16000, 16000}, {616, 16000, 32000}}},
        // Just within the lag allowed: the device may catch up.
        PacerCase{"ShortLagCaughtUp",
                  {{0, 0, 0}, {100, 0, 100000}, {200, 0, 200000}, {250, 0, 250000}}}),
    [](const ::testing::TestParamInfo<PacerCase>& info) { return std::string(info.param.name); });

TEST(DevicePacer, HoldLetsTheLossOfActivationThroughThenStops) {
  DevicePacer pacer;
  EXPECT_EQ(pacer.Allow(0, 0), 0u);
  EXPECT_EQ(pacer.Allow(100, 90000), 100000u);
  pacer.Hold(true, 100000);
  EXPECT_TRUE(pacer.Held());
  const std::uint64_t grace = 100000 + DevicePacer::kHoldGraceUs;
  EXPECT_EQ(pacer.Allow(116, 100000), grace);
  EXPECT_EQ(pacer.Allow(5000, grace), grace);                // no matter how long the page waits
  EXPECT_EQ(pacer.Allow(9000, grace + 1000), grace + 1000);  // never backwards
  pacer.Hold(false, grace + 1000);
  EXPECT_FALSE(pacer.Held());
  // Released: pacing starts again from the device's time, not from before.
  EXPECT_EQ(pacer.Allow(10000, grace + 1000), grace + 1000);
  EXPECT_EQ(pacer.Allow(10016, grace + 1000), grace + 1000 + 16000);
}

TEST(DevicePacer, RepeatedHoldKeepsTheFirstGrace) {
  DevicePacer pacer;
  pacer.Allow(0, 0);
  pacer.Hold(true, 1000);
  pacer.Hold(true, 30000);  // a blur after the page was hidden
  EXPECT_EQ(pacer.Allow(50, 1000), 1000 + DevicePacer::kHoldGraceUs);
}

}  // namespace
