#include "host/outputs/frame_sampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
  double periodMs;
  std::vector<std::uint32_t> refreshes;
  std::vector<int> covered;  // what Advance returns for each
  std::uint32_t startMs;
};

TEST(FrameSampler, RefreshesLandInTheNearestSlot) {
  const std::vector<Case> cases = {
      // The device's own rate: one slot per refresh despite 16/17 ms steps.
      {1000.0 / 60, {0, 16, 33, 50, 66, 83, 100}, {0, 1, 1, 1, 1, 1, 1}, 0},
      // Slower than the refreshes: a refresh in the same slot replaces.
      {40, {0, 17, 33, 50, 67, 83, 100}, {0, 0, 1, 0, 1, 0, 1}, 0},
      // A pause in the refreshes: the held frame covers the gap.
      {40, {40, 80, 400}, {0, 1, 8}, 40},
      // Time going nowhere: nothing to emit.
      {40, {100, 100, 100}, {0, 0, 0}, 120},
  };
  for (const Case& c : cases) {
    host::FrameSampler sampler(c.periodMs);
    std::vector<int> covered;
    for (std::uint32_t ms : c.refreshes) covered.push_back(sampler.Advance(ms));
    EXPECT_EQ(covered, c.covered) << "period " << c.periodMs;
    EXPECT_EQ(sampler.StartMs(), c.startMs) << "period " << c.periodMs;
  }
}

}  // namespace
