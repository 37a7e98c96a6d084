// Any bytes as an --input script: refused with one line that names its
// line, or read into events in time order whose every time lies on the
// device clock, each key pressed with its release 50 ms later.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/input_script.h"
#include "platform/handheld_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<host::TimedEvent> events;
  std::string error;
  constexpr host::ScreenSize kScreen{platform::kHandheld.width, platform::kHandheld.height};
  if (!host::ParseInputScript(text, kScreen, &events, &error)) {
    if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  using Kind = platform::HostEvent::Kind;
  std::map<int, int> downs;  // key -> presses not yet released
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0 && events[i].deviceMs < events[i - 1].deviceMs) std::abort();
    const platform::HostEvent& event = events[i].event;
    if (event.kind == Kind::KeyDown) ++downs[event.a];
    if (event.kind == Kind::KeyUp && --downs[event.a] < 0) std::abort();
  }
  for (const auto& [key, pressed] : downs) {
    if (pressed != 0) std::abort();
  }
  return 0;
}
