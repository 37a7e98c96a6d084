// The demo's own frame with no scene (background copy, then the present a
// scene would make of the whole screen) and the background wipe, on the
// handheld with direct output and through GDI, beside a memcpy of one frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "assets/picture.h"
#include "copy_reference.h"
#include "demo/sequencer.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/device.h"
#include "program_handheld.h"
#include "words/app_words.h"
#include "words/resource_ids.h"

namespace {

// The demo as WinMain prepares it, its output direct or through GDI.
std::unique_ptr<test::ProgramHandheld> PreparedHandheld(std::uintptr_t videoAddress) {
  test::HandheldSettings settings;
  settings.videoAddress = videoAddress;
  auto handheld = std::make_unique<test::ProgramHandheld>(settings);
  if (!handheld->PrepareDemo()) return nullptr;
  return handheld;
}

BENCHMARK(BM_MemcpyFrame);

void DemoFrameWithPresent(benchmark::State& state, std::uintptr_t videoAddress) {
  const auto handheld = PreparedHandheld(videoAddress);
  if (!handheld) {
    state.SkipWithError("no handheld");
    return;
  }
  HDC dc = GetDC(nullptr);
  for (auto _ : state) {
    SceneBudget.store(1000);
    DemoFrame(dc);
    Present(dc, 0, 0, 640, 240);
  }
  ReleaseDC(nullptr, dc);
  state.SetBytesProcessed(state.iterations() * 640 * 240);
}

void BM_DemoFrameDirect(benchmark::State& state) {
  DemoFrameWithPresent(state, platform::kVideoAtCandidate);
}
BENCHMARK(BM_DemoFrameDirect);

void BM_DemoFrameGdi(benchmark::State& state) {
  DemoFrameWithPresent(state, platform::kVideoHidden);
}
BENCHMARK(BM_DemoFrameGdi);

// A whole wipe is 90 steps; the figure per step is the time divided by 90.
void BM_WipeNinetySteps(benchmark::State& state) {
  const auto handheld = PreparedHandheld(platform::kVideoAtCandidate);
  if (!handheld) {
    state.SkipWithError("no handheld");
    return;
  }
  Surface* incoming = LoadPicture(nullptr, LensBackgroundId);
  HDC dc = GetDC(nullptr);
  for (auto _ : state) WipeTransition(dc, Sequencer.currentBackground, incoming);
  ReleaseDC(nullptr, dc);
  FreeSurface(incoming);
  state.counters["seconds_per_step"] =
      benchmark::Counter(90.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WipeNinetySteps)->Unit(benchmark::kMillisecond);

}  // namespace
