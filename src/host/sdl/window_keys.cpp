/*
 * Decides which keys the window keeps for itself, and names screenshot files by the local time.
 */
#include "host/sdl/window_keys.h"

namespace host {

WindowKey WindowKeyOf(SDL_Keycode key, Uint16 modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    return WindowKey::Fullscreen;
  }
  if (key == SDLK_F12 || (ctrl && key == SDLK_F5)) return WindowKey::Screenshot;
  return WindowKey::None;
}

std::string ScreenshotPath(const std::string& folder, const std::tm& localTime,
                           bool (*taken)(const std::string& path)) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  // A slash is added only when the folder is non-empty and lacks one; an empty folder gives a bare
  // name.
  std::string base =
      folder + (folder.empty() || folder.back() == '/' ? "" : "/") + "dozeze-" + stamp;
  std::string path = base + ".png";
  // When base.png is taken it tries base-2.png, then base-3.png, until taken says the name is
  // free.
  for (int n = 2; taken(path); ++n) path = base + "-" + std::to_string(n) + ".png";
  return path;
}

}  // namespace host
