// The local heap with failure injection, device ticks and Random.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/device.h"

namespace {

TEST(LocalHeap, ZeroInitAndTheNthAllocationFails) {
  platform::DeviceConfig config;
  config.failAlloc = 3;
  platform::Device device{config};
  auto* a = static_cast<std::uint8_t*>(LocalAlloc(LMEM_ZEROINIT, 1000));
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a[i], 0);
  void* b = LocalAlloc(LMEM_FIXED, 10);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(LocalAlloc(LMEM_FIXED, 10), nullptr);  // the third
  void* d = LocalAlloc(LMEM_FIXED, 10);
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(LocalFree(a), nullptr);
  LocalFree(b);
  LocalFree(d);
}

std::vector<DWORD> Draws(std::uint32_t seed) {
  platform::DeviceConfig config;
  config.seed = seed;
  platform::Device device{config};
  std::vector<DWORD> out;
  for (int i = 0; i < 8; ++i) out.push_back(Random());
  return out;
}

TEST(RandomNumbers, FixedSeedRepeats) {
  EXPECT_EQ(Draws(7), Draws(7));
  EXPECT_NE(Draws(7), Draws(8));
  auto draws = Draws(1);
  std::sort(draws.begin(), draws.end());
  EXPECT_EQ(std::unique(draws.begin(), draws.end()), draws.end());
}

TEST(VirtualClock, TicksStepOncePerRefresh) {
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  platform::Device device{config};
  EXPECT_EQ(GetTickCount(), 0u);
  std::vector<DWORD> seen;
  DWORD last = GetTickCount();
  while (seen.size() < 7) {
    DWORD now = GetTickCount();  // polling: waits for each refresh
    if (now != last) seen.push_back(now);
    last = now;
  }
  EXPECT_EQ(seen, (std::vector<DWORD>{16, 33, 50, 66, 83, 100, 116}));
  Sleep(1000);
  EXPECT_EQ(device.NowMs(), 1116u);
  EXPECT_EQ(GetTickCount(), 1116u);
}

TEST(RealClock, TicksFollowHostTimeInRefreshSteps) {
  platform::Device device{platform::DeviceConfig{}};
  DWORD first = GetTickCount();
  Sleep(50);
  DWORD later = GetTickCount();
  EXPECT_GE(later - first, 33u);
  // Every tick value is the time of a refresh: 1000 * n / 60 rounded down.
  DWORD n = later * 60 / 1000;
  EXPECT_TRUE(later == n * 1000 / 60 || later == (n + 1) * 1000 / 60) << later;
}

}  // namespace
