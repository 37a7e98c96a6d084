// Every kind of handheld shows the same picture: 8 bits through GDI, video
// memory at a candidate address, at the address that forces the program's
// palette, at one only the scan finds, 4- and 2-bit greys, and 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "png_reader.h"
#include "program_run.h"

namespace {

// The intro picture stands still, so every profile shows it at this time.
constexpr const char* kIntroShot = "@0.5";

test::PngPicture Screenshot(const std::vector<std::string>& profile) {
  const std::string storage = CaseFolder("storage");
  const std::string shot = storage + "/../intro.png";
  std::vector<std::string> args = {"--no-sound", "--seconds", "3", "--screenshot",
                                   shot + kIntroShot};
  args.insert(args.end(), profile.begin(), profile.end());
  ProgramRun run = RunProgram(storage, args);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return test::ReadPng(shot);
}

// The program's own grey level: twice the luminance in double precision,
// clipped, as its direct output writes it to 2- and 4-bit screens.
std::uint32_t DirectGrey(std::uint32_t rgb, int shift, int scale) {
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const double s = ((r * 0.3 + g * 0.59) + b * 0.11) * 2.0;
  int level = static_cast<int>(s);
  if (level >= 256) level = 255;
  const std::uint32_t grey = static_cast<std::uint32_t>((level >> shift) * scale);
  return (grey << 16) | (grey << 8) | grey;
}

// A 3-3-2 colour as a 16-bit screen shows it.
std::uint32_t Through565(std::uint32_t rgb) {
  const std::uint32_t r = (rgb >> 19) & 31, g = (rgb >> 10) & 63, b = (rgb >> 3) & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

struct Profile {
  const char* name;
  std::vector<std::string> args;
  std::uint32_t (*expected)(std::uint32_t reference);
};

TEST(ProfileTest, EveryProfileShowsTheIntroPicture) {
  const test::PngPicture reference = Screenshot({"--depth", "8", "--video-memory", "none"});
  ASSERT_EQ(reference.width, 640);
  ASSERT_EQ(reference.height, 240);
  // Not a blank screen: the picture has many colours.
  std::vector<std::uint32_t> seen(reference.rgb.begin(), reference.rgb.begin() + 640 * 120);
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 40);

  const Profile profiles[] = {
      {"8 bpp at a candidate",
       {"--depth", "8", "--video-memory", "0x08130000"},
       [](std::uint32_t c) { return c; }},
      {"8 bpp forcing the palette",
       {"--depth", "8", "--video-memory", "0x08180000"},
       [](std::uint32_t c) { return c; }},
      {"8 bpp found by the scan",
       {"--depth", "8", "--video-memory", "0x0A1F0000"},
       [](std::uint32_t c) { return c; }},
      {"4 bpp greys",
       {"--depth", "4", "--video-memory", "0x08130000"},
       [](std::uint32_t c) { return DirectGrey(c, 4, 17); }},
      {"2 bpp greys",
       {"--depth", "2", "--video-memory", "0x08130000"},
       [](std::uint32_t c) { return DirectGrey(c, 6, 85); }},
      {"16 bpp through GDI", {"--depth", "16"}, Through565},
  };
  for (const Profile& p : profiles) {
    const test::PngPicture shown = Screenshot(p.args);
    ASSERT_EQ(shown.rgb.size(), reference.rgb.size()) << p.name;
    int wrong = 0;
    for (std::size_t i = 0; i < shown.rgb.size(); ++i) {
      if (shown.rgb[i] != p.expected(reference.rgb[i]) && wrong++ < 3) {
        ADD_FAILURE() << p.name << ": pixel (" << i % 640 << ", " << i / 640 << ") is " << std::hex
                      << shown.rgb[i] << ", expected " << p.expected(reference.rgb[i]);
      }
    }
    EXPECT_EQ(wrong, 0) << p.name;
  }
}

}  // namespace
