#include "host/host_choice.h"

#include "host/headless/headless_host.h"
#include "host/run/interrupt.h"
#include "host/run/window.h"

namespace host {
namespace {

// A run without a display still makes what it was asked to make when it
// has an end: it goes on headless.
bool CanGoHeadless(const Options& options) {
  bool makesSomething =
      !options.record.empty() || !options.screenshots.empty() || !options.trace.empty();
  return options.stopMs.has_value() && makesSomething;
}

}  // namespace

ChosenHost ChooseHost(const Options& options, int width, int height, Capture& capture,
                      InputQueue& input, std::ostream& err) {
  ChosenHost chosen;
  if (options.host == HostKind::Window) {
    WindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.sound = options.sound;
    settings.width = width;
    settings.height = height;
    WindowOpening opening = OpenWindow(settings, capture, input);
    // Opening SDL may have put its own handlers in place of ours.
    EndRunOnSignals(&input);
    if (opening.window) {
      chosen.host = std::move(opening.window);
      chosen.kind = HostKind::Window;
      return chosen;
    }
    if (opening.noDisplay.empty()) {
      err << "dozeze: " << opening.error << "\n";
      chosen.exitCode = 1;
      return chosen;
    }
    if (!CanGoHeadless(options)) {
      err << "dozeze: " << opening.noDisplay << "; run with --headless\n";
      chosen.exitCode = 1;
      return chosen;
    }
    err << "dozeze: " << opening.noDisplay << ": running headless\n";
  }
  chosen.host = std::make_unique<HeadlessHost>(capture, input, err);
  return chosen;
}

}  // namespace host
