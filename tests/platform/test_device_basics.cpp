// The device as other modules' unit tests use it: made on the test's thread,
// calls made directly.
#include <gtest/gtest.h>

#include "platform/device.h"

TEST(DeviceBasics, ScreenSizeAndDepth) {
  platform::DeviceConfig config;
  config.depth = 4;
  platform::Device device{config};
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 4);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}
