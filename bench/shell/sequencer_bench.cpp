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
#include "program_resources.h"
#include "words/app_words.h"
#include "words/resource_ids.h"

namespace {

// Handheld builds the state that DemoFrame and WipeTransition read: a silent device holding the
// program's resources, 640x240 graphics, the wipe mask and strip, a starting background and scene
// 0. The destructor frees the three surfaces before it resets Sequencer, since the reset would
// drop their pointers, and it shuts graphics down.
class Handheld {
 public:
  explicit Handheld(std::uintptr_t videoAddress) {
    platform::DeviceConfig config;
    config.videoAddress = videoAddress;
    config.sound = false;
    config.resources = ProgramResources();
    // device_ exists before any graphics call. As a member it is destroyed only after the
    // destructor body has run ShutdownGraphics.
    device_ = std::make_unique<platform::Device>(config);
    Graphics.screen.width = 640;
    Graphics.screen.height = 240;
    AppActive.store(1);
    SetupGraphics(640, 240, nullptr);
    Sequencer.maskPicture = LoadPicture(nullptr, WipeMaskId);
    Sequencer.wipeStrip = CreateSurface(WipeWidth, WipeHeight);
    Sequencer.currentBackground = LoadPicture(nullptr, SpritesBackgroundId);
    Sequencer.sceneIndex = 0;
  }
  ~Handheld() {
    FreeSurface(Sequencer.maskPicture);
    FreeSurface(Sequencer.wipeStrip);
    FreeSurface(Sequencer.currentBackground);
    Sequencer = SequencerState{};
    ShutdownGraphics();
    AppActive.store(0);
  }
  // Checks only that the back buffer and the three surfaces exist, which is what the benchmarks
  // below need.
  bool Ready() const {
    return Graphics.backBuffer && Sequencer.maskPicture && Sequencer.wipeStrip &&
           Sequencer.currentBackground;
  }

 private:
  std::unique_ptr<platform::Device> device_;
};

BENCHMARK(BM_MemcpyFrame);

// The benchmark is shared by the direct and the GDI runs; only the video address given to the
// device differs.
void DemoFrameWithPresent(benchmark::State& state, std::uintptr_t videoAddress) {
  Handheld handheld(videoAddress);
  if (!handheld.Ready()) {
    state.SkipWithError("no handheld");
    return;
  }
  HDC dc = GetDC(nullptr);
  for (auto _ : state) {
    // The budget is stored again before every frame, so each timed frame starts from the same
    // value whatever DemoFrame leaves in it.
    SceneBudget.store(1000);
    DemoFrame(dc);
    Present(dc, 0, 0, 640, 240);
  }
  ReleaseDC(nullptr, dc);
  // Counts one 8-bit 640x240 frame, 153600 bytes, per iteration, the same as the memcpy reference.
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
  Handheld handheld(platform::kVideoAtCandidate);
  if (!handheld.Ready()) {
    state.SkipWithError("no handheld");
    return;
  }
  Surface* incoming = LoadPicture(nullptr, 1002);
  HDC dc = GetDC(nullptr);
  for (auto _ : state) WipeTransition(dc, Sequencer.currentBackground, incoming);
  ReleaseDC(nullptr, dc);
  FreeSurface(incoming);
  // kIsRate divides 90 steps per iteration by the elapsed seconds, and kInvert turns the result
  // into seconds per step. For example, 10 iterations in 0.9 s give 1000 steps a second, or 0.001
  // s per step.
  state.counters["seconds_per_step"] =
      benchmark::Counter(90.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WipeNinetySteps)->Unit(benchmark::kMillisecond);

}  // namespace
