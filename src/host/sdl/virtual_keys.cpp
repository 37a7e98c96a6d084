/*
 * Maps SDL key codes to the handheld's virtual key numbers, and picks the window's whole-number
 * scale.
 */
#include <algorithm>

#include "host/sdl/sdl_host.h"

namespace host {

int VirtualKeyOf(SDL_Keycode key) {
  // Letters and digits map by offset: SDLK_c is two past SDLK_a, giving 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  switch (key) {
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    default:
      return 0;
  }
}

int FittingScale(int screenWidth, int screenHeight, int spaceWidth, int spaceHeight) {
  // A 240x320 screen in a 1000x800 space gives min(4, 2) = 2; a space smaller than the screen
  // still gives 1.
  return std::max(1, std::min(spaceWidth / screenWidth, spaceHeight / screenHeight));
}

}  // namespace host
