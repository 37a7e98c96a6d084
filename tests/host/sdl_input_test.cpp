#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "host/sdl/window_keys.h"

namespace {

TEST(SdlInput, KeysBecomeTheHandheldsVirtualKeys) {
  struct Case {
    SDL_Keycode key;
    int vk;
  };
  const std::vector<Case> cases = {
      {SDLK_ESCAPE, 27}, {SDLK_a, 'A'},     {SDLK_z, 'Z'},       {SDLK_0, '0'},    {SDLK_9, '9'},
      {SDLK_SPACE, 32},  {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LEFT, 37},  {SDLK_UP, 38},
      {SDLK_RIGHT, 39},  {SDLK_DOWN, 40},   {SDLK_F1, 0},        {SDLK_LSHIFT, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host::VirtualKeyOf(c.key), c.vk) << SDL_GetKeyName(c.key);
}

TEST(SdlInput, ScaleIsTheLargestWholeFactorThatFits) {
  EXPECT_EQ(host::FittingScale(640, 240, 1920, 1080), 3);
  EXPECT_EQ(host::FittingScale(640, 240, 2560, 1440), 4);
  EXPECT_EQ(host::FittingScale(640, 240, 1279, 1000), 1);
  EXPECT_EQ(host::FittingScale(640, 240, 800, 200), 1);  // never below 1
}

TEST(SdlInput, WindowKeysAreFullscreenAndScreenshot) {
  using host::WindowKey;
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    WindowKey action;
  };
  const std::vector<Case> cases = {
      {SDLK_F11, KMOD_NONE, WindowKey::Fullscreen},
      {SDLK_RETURN, KMOD_LALT, WindowKey::Fullscreen},
      {SDLK_KP_ENTER, KMOD_RALT, WindowKey::Fullscreen},
      {SDLK_F12, KMOD_NONE, WindowKey::Screenshot},
      {SDLK_F5, KMOD_LCTRL, WindowKey::Screenshot},
      // What stays the handheld's (or nobody's).
      {SDLK_RETURN, KMOD_NONE, WindowKey::None},
      {SDLK_RETURN, KMOD_LCTRL, WindowKey::None},
      {SDLK_F5, KMOD_NONE, WindowKey::None},
      {SDLK_SPACE, KMOD_LALT, WindowKey::None},
      {SDLK_ESCAPE, KMOD_NONE, WindowKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::WindowKeyOf(c.key, c.modifiers), c.action)
        << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
  }
}

std::vector<std::string> gTaken;

bool Taken(const std::string& path) {
  for (const std::string& t : gTaken) {
    if (t == path) return true;
  }
  return false;
}

TEST(SdlInput, ScreenshotsAreNamedByTheTimeAndNeverOverwrite) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 13;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  gTaken.clear();
  EXPECT_EQ(host::ScreenshotPath(".", when, Taken), "./dozeze-20261213-090507.png");
  EXPECT_EQ(host::ScreenshotPath("/pics/", when, Taken), "/pics/dozeze-20261213-090507.png");
  gTaken = {"./dozeze-20261213-090507.png", "./dozeze-20261213-090507-2.png"};
  EXPECT_EQ(host::ScreenshotPath(".", when, Taken), "./dozeze-20261213-090507-3.png");
}

}  // namespace
