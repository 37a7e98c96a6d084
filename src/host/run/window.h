// The emulator's window, as the rest of the host sees it: opened here, or
// the reason none can be (built without one, no display).
#pragma once

#include <memory>
#include <string>

#include "host/outputs/capture.h"
#include "host/run/boot.h"
#include "host/run/input_queue.h"

namespace host {

struct WindowSettings {
  int scale = 0;  // 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
  bool sound = true;  // false: nothing reaches the sound card
  int width = 0;      // the device screen, from its configuration
  int height = 0;
};

struct WindowOpening {
  std::unique_ptr<BootHost> window;  // null when none was opened
  // Why no window can be shown (no display, or only an invisible one): a
  // run that makes files may go on headless instead.
  std::string noDisplay;
  // Any other reason there is no window; the run cannot go on.
  std::string error;
};

// Opens the window on the calling thread, which then belongs to it.
WindowOpening OpenWindow(const WindowSettings& settings, Capture& capture, InputQueue& input);

}  // namespace host
