// The window's own keys, which every host of ours keeps and which never
// reach the handheld: Alt+Enter and F11 toggle fullscreen, F12 (or
// Ctrl+F5) writes a screenshot of the device screen.
#pragma once

#include <SDL.h>

#include <ctime>
#include <string>

namespace host {

enum class WindowKey { None, Fullscreen, Screenshot };

WindowKey WindowKeyOf(SDL_Keycode key, Uint16 modifiers);

// "dozeze-YYYYMMDD-HHMMSS.png" for a local time, in a folder; "-2", "-3"...
// before ".png" when taken(path) says a name is in use.
std::string ScreenshotPath(const std::string& folder, const std::tm& localTime,
                           bool (*taken)(const std::string& path));

}  // namespace host
