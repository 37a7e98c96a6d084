// Display bandwidth: GDI writes to the screen cost device time, so a wipe
// of ninety 80x240 bands sweeps visibly while a scene's present keeps the
// full refresh rate.
#include <gtest/gtest.h>

#include "dib_helpers.h"
#include "platform/device.h"

namespace {

platform::DeviceConfig VirtualDevice() {
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  return config;
}

TEST(DisplayBandwidth, NinetyBandWipeTakesBetweenPointFourAndOneSecond) {
  platform::Device device{VirtualDevice()};
  test::Dib back(640, 240, {test::Quad(0, 0, 0)});
  HDC screen = GetDC(nullptr);
  std::uint32_t start = device.NowMs();
  for (int x0 = -80; x0 <= 632; x0 += 8) {
    BitBlt(screen, x0 - 4, 0, 80, 240, back.dc, x0 - 4, 0, SRCCOPY);
  }
  std::uint32_t took = device.NowMs() - start;
  ReleaseDC(nullptr, screen);
  EXPECT_GE(took, 400u);
  EXPECT_LE(took, 1000u);
}

TEST(DisplayBandwidth, LargestScenePresentFitsOneRefresh) {
  platform::Device device{VirtualDevice()};
  test::Dib back(640, 240, {test::Quad(0, 0, 0)});
  int frames = 0;
  DWORD last = GetTickCount();
  while (GetTickCount() < 1000) {
    DWORD now = GetTickCount();
    if (now == last) continue;
    last = now;
    HDC dc = GetDC(nullptr);
    BitBlt(dc, 160, 0, 320, 210, back.dc, 160, 0, SRCCOPY);
    ReleaseDC(nullptr, dc);
    ++frames;
  }
  EXPECT_GE(frames, 59);  // one per refresh
}

TEST(DisplayBandwidth, WritesToBitmapsAreFree) {
  platform::Device device{VirtualDevice()};
  test::Dib a(640, 240, {test::Quad(0, 0, 0)});
  test::Dib b(640, 240, {test::Quad(0, 0, 0)});
  for (int i = 0; i < 50; ++i) BitBlt(b.dc, 0, 0, 640, 240, a.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(device.NowMs(), 0u);
}

}  // namespace
