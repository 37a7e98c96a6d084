/*
 * Runs DetectOutput against simulated devices that differ in depth and in where, if anywhere,
 * video memory answers, and checks the mode, address, blitter, grey shift and sizes it records in
 * Graphics.screen. Detection probes candidate addresses by painting screen pixels, so each profile
 * also checks that the screen is byte for byte as before. Further tests check that an earlier
 * candidate address wins and that ProbeFramebuffer refuses unmapped or overrunning ranges.
 * ResetOutputSettings runs before and after each test because detection writes shared globals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "output_settings.h"
#include "platform/device.h"
#include "words/app_words.h"

namespace {

struct Profile {
  std::string name;
  int depth;
  std::uintptr_t video;
  OutputMode mode;
  // The expected Graphics.screen.videoMemory address, 0 where none is found.
  std::uintptr_t found;  // slot 6 afterwards
  DirectBlitter blitter;
  // 8 minus the depth: 0, 4 or 6.
  int greyShift;
  // Bytes of a 640x240 screen at that depth, e.g. 640 * 240 * 4 / 8 = 76800.
  int framebufferBytes;
};

void PrintTo(const Profile& c, std::ostream* out) {
  *out << c.name;
}

class DetectOutputTest : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override { ResetOutputSettings(); }
  void TearDown() override { ResetOutputSettings(); }
};

TEST_P(DetectOutputTest, FindsTheProfilesVideoMemoryAndRestoresTheProbedPixels) {
  const Profile& p = GetParam();
  platform::DeviceConfig config;
  config.depth = p.depth;
  config.videoAddress = p.video;
  platform::Device device{config};

  // A recognisable first row, so that a restore that misses a pixel shows.
  HDC screen = GetDC(nullptr);
  // Seventy distinct colours on row 0 give each restored pixel a value of its own to match.
  for (int x = 0; x < 70; ++x) SetPixel(screen, x, 0, RGB(x * 3, 255 - x * 3, x * 2));
  ReleaseDC(nullptr, screen);
  const std::vector<std::uint8_t> before = device.ScreenBytes();

  EXPECT_EQ(DetectOutput(), p.mode);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Graphics.screen.videoMemory), p.found);
  EXPECT_EQ(Graphics.screen.blitter, p.blitter);
  EXPECT_EQ(Graphics.greyShift, p.greyShift);
  EXPECT_EQ(Graphics.screen.depth, p.depth);
  EXPECT_EQ(Graphics.screen.width, 640);
  EXPECT_EQ(Graphics.screen.height, 240);
  EXPECT_EQ(Graphics.screen.framebufferBytes, p.framebufferBytes);
  // Equal screen bytes show that every probed pixel was put back.
  EXPECT_EQ(device.ScreenBytes(), before);
  if (p.found != 0) {
    // The address must be the device's real video memory, not merely the right number.
    EXPECT_EQ(Graphics.screen.videoMemory, device.VideoMemory());
  }
}

// Hidden profiles still record the blitter, shift and size for their depth but stay on GDI with no
// address; a depth of 16 gets none of these. 0x20000 is found by scanning past the earlier
// addresses.
INSTANTIATE_TEST_SUITE_P(
    Profiles, DetectOutputTest,
    ::testing::Values(
        Profile{"Candidate8", 8, platform::kVideoAtCandidate, OUTPUT_DIRECT, 0x08130000,
                BlitDirect8, 0, 153600},
        Profile{"Candidate4", 4, platform::kVideoAtCandidate, OUTPUT_DIRECT, 0x08130000,
                BlitDirect4, 4, 76800},
        Profile{"Candidate2", 2, platform::kVideoAtCandidate, OUTPUT_DIRECT, 0x08130000,
                BlitDirect2, 6, 38400},
        Profile{"OwnPaletteAddress8", 8, platform::kVideoForcingOwnPalette,
                OUTPUT_DIRECT_OWN_PALETTE, 0x08180000, BlitDirect8, 0, 153600},
        Profile{"OwnPaletteAddress2", 2, platform::kVideoForcingOwnPalette,
                OUTPUT_DIRECT_OWN_PALETTE, 0x08180000, BlitDirect2, 6, 38400},
        Profile{"FirstScannedAddress8", 8, platform::kVideoFoundByScan, OUTPUT_DIRECT, 0x0A1F0000,
                BlitDirect8, 0, 153600},
        Profile{"FirstScannedAddress4", 4, platform::kVideoFoundByScan, OUTPUT_DIRECT, 0x0A1F0000,
                BlitDirect4, 4, 76800},
        Profile{"LateScannedAddress8", 8, 0x20000, OUTPUT_DIRECT, 0x20000, BlitDirect8, 0, 153600},
        Profile{"Hidden8", 8, platform::kVideoHidden, OUTPUT_GDI, 0, BlitDirect8, 0, 153600},
        Profile{"Hidden2", 2, platform::kVideoHidden, OUTPUT_GDI, 0, BlitDirect2, 6, 38400},
        // No probe at all: nothing but the screen size is set.
        Profile{"SixteenBits", 16, platform::kVideoAtCandidate, OUTPUT_GDI, 0, nullptr, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Video memory that answers at both 0x08130000 and 0x08180000: the earlier
// candidate wins, and with it the ordinary direct mode.
TEST(DetectOutputOrder, EarlierCandidateWinsOverTheOwnPaletteAddress) {
  ResetOutputSettings();
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoForcingOwnPalette;
  // The same memory also answers at the earlier candidate address.
  config.videoMirrorAddress = platform::kVideoAtCandidate;
  platform::Device device{config};
  EXPECT_EQ(DetectOutput(), OUTPUT_DIRECT);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Graphics.screen.videoMemory), 0x08130000u);
  ResetOutputSettings();
}

TEST(ProbeFramebuffer, UnmappedAddressPaintsNothing) {
  ResetOutputSettings();
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoAtCandidate;
  platform::Device device{config};
  // The probed range is this many bytes from the address, which the overrun check below relies on.
  Graphics.screen.framebufferBytes = 153600;
  // Sentinel value, checked again after the failed probe.
  Graphics.screen.savedProbeColours[0] = 0x123456;
  EXPECT_FALSE(ProbeFramebuffer(0x06130000));
  // Nothing was saved, so nothing was painted either.
  EXPECT_EQ(Graphics.screen.savedProbeColours[0], 0x123456u);
  EXPECT_TRUE(ProbeFramebuffer(0x08130000));
  // A range that runs past the end of video memory is refused.
  EXPECT_FALSE(ProbeFramebuffer(0x08130000 + 0x1000));
  ResetOutputSettings();
}

}  // namespace
