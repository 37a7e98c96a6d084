// The demo in a browser page: the page (page/page.js) passes its query
// string to main, then calls dz_tick from every animation frame and hands
// over input through the other dz_ entry points.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/run/boot.h"
#include "host/run/input_queue.h"
#include "host/web/device_pacer.h"
#include "host/web/page_calls.h"
#include "host/web/page_options.h"
#include "host/web/web_host.h"
#include "platform/browser/device_slices.h"
#include "platform/device.h"
#include "platform/wince.h"
#include "program_resources.h"

namespace {

// The page's storage folder; page.js keeps its files in the browser's storage.
constexpr const char* kStorage = "/storage";
// Wall time one animation frame may spend running the device.
constexpr double kSliceBudgetMs = 12.0;

// The page's one run: the page's entry points below have no other way to
// reach it.
struct Run {
  host::InputQueue input;
  std::unique_ptr<host::WebHost> host;
  host::DevicePacer pacer;
  platform::Device* device = nullptr;  // while the program runs
  std::uint64_t deviceUs = 0;          // the device's time when last seen
  bool started = false;
  bool ended = false;
  host::BootResult result;
};

Run gRun;

std::uint64_t DeviceUs() {
  if (gRun.device != nullptr) gRun.deviceUs = std::uint64_t{gRun.device->NowMs()} * 1000;
  return gRun.deviceUs;
}

}  // namespace

int main(int argc, char** argv) {
  // The query string arrives as "name" or "name=value" words.
  std::vector<std::pair<std::string, std::string>> query;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
      query.emplace_back(word, "");
    } else {
      query.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
  }
  host::PageOptions parsed = host::ParsePageOptions(query);
  if (!parsed.ok) {
    host::page::ShowProblem(parsed.problem);
    return 0;
  }
  if (parsed.options.stopMs) gRun.input.CloseAt(*parsed.options.stopMs);
  gRun.host = std::make_unique<host::WebHost>(gRun.input);
  platform::SetResourceTable(ProgramResources());
  host::DeviceHooks hooks;
  hooks.made = [](platform::Device& device) { gRun.device = &device; };
  hooks.ending = [](platform::Device&) {
    DeviceUs();
    gRun.device = nullptr;
  };
  host::Boot(host::DeviceConfigFor(parsed.options, host::HostKind::Page, {.storage = kStorage}),
             *gRun.host, &WinMain, std::move(hooks), &gRun.result);
  gRun.started = true;
  return 0;
}

extern "C" {

// One animation frame: runs the device up to the page's time and draws the
// screen. Returns 1 once the program has ended (or never started), else 0.
EMSCRIPTEN_KEEPALIVE int dz_tick(double wallMs) {
  if (!gRun.started || gRun.ended) return 1;
  std::uint64_t until = gRun.pacer.Allow(wallMs, DeviceUs());
  gRun.host->SliceEndsAt(until);
  if (platform::RunDeviceSlice(until, kSliceBudgetMs) == platform::SliceEnd::Finished) {
    gRun.ended = true;
    // A device that failed never reached its end: its time stays as last seen.
    gRun.device = nullptr;
    host::page::ShowEnd(gRun.result.exitCode, gRun.result.failure);
    return 1;
  }
  if (gRun.host->TakeFrameChanged()) {
    host::page::ShowFrame(gRun.host->Rgba(), gRun.host->Width(), gRun.host->Height());
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE double dz_frames() {
  return gRun.host ? gRun.host->Frames() : 0;
}
EMSCRIPTEN_KEEPALIVE double dz_sound_samples() {
  return gRun.host ? gRun.host->SoundSamples() : 0;
}
EMSCRIPTEN_KEEPALIVE double dz_device_seconds() {
  return static_cast<double>(DeviceUs()) / 1e6;
}

// Input, as the handheld's virtual keys and device pixels.
EMSCRIPTEN_KEEPALIVE void dz_key(int down, int virtualKey) {
  using Kind = platform::HostEvent::Kind;
  gRun.input.Push({down ? Kind::KeyDown : Kind::KeyUp, virtualKey, 0});
}
EMSCRIPTEN_KEEPALIVE void dz_tap(int x, int y) {
  gRun.input.Push({platform::HostEvent::Kind::Tap, x, y});
}
EMSCRIPTEN_KEEPALIVE void dz_drag(int x, int y) {
  gRun.input.Push({platform::HostEvent::Kind::MouseMove, x, y});
}

// The page was hidden or blurred (0) or is back (1): the program's window
// loses or regains activation, and device time holds meanwhile.
EMSCRIPTEN_KEEPALIVE void dz_focus(int active) {
  if (gRun.pacer.Held() == !active) return;
  gRun.input.Push({platform::HostEvent::Kind::Focus, active ? 1 : 0, 0});
  gRun.pacer.Hold(!active, DeviceUs());
}

}  // extern "C"
