// A build without SDL has no window to open.
#include "host/run/window.h"

namespace host {

WindowOpening OpenWindow(const WindowSettings&, Capture&, InputQueue&) {
  WindowOpening opening;
  opening.error = "built without a window (run with --headless)";
  return opening;
}

}  // namespace host
