#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/sdl_host.h"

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

}  // namespace
