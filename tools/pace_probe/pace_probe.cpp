// Runs pieces of the program's work on an emulated handheld and prints what
// the device charged for them, in cycles of the handheld's CPU:
//
//   pace_probe WORKLOAD [OUTPUT]   one workload, between two markers
//   pace_probe --list              the workloads
//   pace_probe --table             the tempo table: every kind of work on
//                                  every output, as CSV
//
// A workload's line is "WORKLOAD OUTPUT UNITS PROGRAM_CYCLES SYSTEM_CYCLES",
// summed over UNITS repetitions (wipe steps, frames, samples, blocks, bytes
// decoded...): what the program reported of its own work, and what the
// system charged (the screen's bytes, platform calls, GDI). The measured
// work lies between PaceProbeBegin and PaceProbeEnd, so that a trace of a
// build for the handheld's CPU under qemu can count the instructions
// executed between the same two calls (scripts/calibrate-pace.sh).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/picture.h"
#include "demo/ball_cloud_scene.h"
#include "demo/fire_scene.h"
#include "demo/fixed_math.h"
#include "demo/lens_scene.h"
#include "demo/sequencer.h"
#include "demo/solid_scene.h"
#include "demo/sphere_scene.h"
#include "demo/sprite_scene.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/device.h"
#include "platform/kernel/work_meter.h"
#include "program_handheld.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "words/app_words.h"
#include "words/resource_ids.h"

#if defined(__EMSCRIPTEN__)
#include "platform/browser/device_slices.h"
#endif

extern "C" {

// The markers. noipa keeps them apart and called, whatever the optimiser
// would merge or inline (clang has only noinline); the volatile store keeps
// each one a real call.
volatile int PaceProbeMarker = 0;

#if defined(__clang__)
#define PACE_PROBE_MARKER __attribute__((noinline))
#else
#define PACE_PROBE_MARKER __attribute__((noinline, noipa))
#endif

PACE_PROBE_MARKER void PaceProbeBegin() {
  PaceProbeMarker = 1;
}

PACE_PROBE_MARKER void PaceProbeEnd() {
  PaceProbeMarker = 2;
}
}

namespace {

using platform::detail::WorkDone;
using platform::detail::WorkDoneOnThisThread;

constexpr int kFramesMeasured = 4;
constexpr int kRefillsMeasured = 4;
constexpr DWORD kRefillSamples = 1000;
constexpr int kBlocksMeasured = 4;
constexpr int kPresentsMeasured = 4;
constexpr int kWipeSteps = 90;
constexpr int kSceneBudgetWithoutEnd = 1 << 30;
constexpr std::uint32_t kClasses[] = {75, 133, 200};  // MHz of the table's columns

// How the handheld shows its screen.
struct Output {
  const char* name;
  int depth;
  std::uintptr_t videoAddress;
};

const Output kOutputs[] = {
    {"direct8", 8, platform::kVideoAtCandidate},
    {"gdi8", 8, platform::kVideoHidden},
    {"direct4", 4, platform::kVideoAtCandidate},
    {"direct2", 2, platform::kVideoAtCandidate},
};

// A handheld with the program's resources, no sound, its CPU's clock off
// (the probe reads what was charged, it does not wait for it), and the demo
// prepared as WinMain prepares it when the workload runs in the demo.
std::unique_ptr<test::ProgramHandheld> MakeHandheld(const Output& output, bool prepared) {
  test::HandheldSettings settings;
  settings.depth = output.depth;
  settings.videoAddress = output.videoAddress;
  settings.clock = platform::Clock::Virtual;  // no threads of its own, as in a page
  auto handheld = std::make_unique<test::ProgramHandheld>(settings);
  if (prepared && !handheld->PrepareDemo()) {
    throw std::runtime_error("the demo could not be prepared");
  }
  return handheld;
}

struct Measured {
  long long units = 0;
  WorkDone work;
};

// Runs `step` `times` times between the markers.
template <typename Step>
Measured Measure(long long units, int times, Step step) {
  const WorkDone before = WorkDoneOnThisThread();
  PaceProbeBegin();
  for (int i = 0; i < times; ++i) step();
  PaceProbeEnd();
  return {units, WorkDoneOnThisThread() - before};
}

// The picture slot `slot` (1-8) runs over: its own, or that of the nearest
// slot before it that brought one.
int BackgroundOf(int slot) {
  int background = SameBackground;
  for (int s = slot; background == SameBackground && s >= 1; --s) {
    background = SceneTable[s - 1].background;
  }
  return background;
}

// Frames of scene slot `slot` as the render thread composes them, over the
// slot's own background, after one warm frame.
Measured SceneFrames(int slot, void (*setup)()) {
  FreeSurface(Sequencer.currentBackground);
  Sequencer.currentBackground = LoadPicture(Instance, BackgroundOf(slot));
  if (Sequencer.currentBackground == nullptr) return {};
  if (setup != nullptr) setup();
  Sequencer.sceneIndex = slot;
  SceneBudget.store(kSceneBudgetWithoutEnd);
  HDC dc = Graphics.screen.outputMode == OUTPUT_GDI ? GetDC(nullptr) : nullptr;
  DemoFrame(dc);
  const Measured m = Measure(kFramesMeasured, kFramesMeasured, [dc] { DemoFrame(dc); });
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return m;
}

// The solid as on every pass after the first: its approach is over.
void SolidVariant(int variant) {
  Sequencer.solidVariant = variant;
  Solid.distance = 200;
}

// A scene's set-up as the sequencer runs it on entering the slot.
Measured SceneSetup(int slot) {
  return Measure(1, 1, [slot] { SceneTable[slot - 1].setup(); });
}

Measured Wipe() {
  Surface* incoming = LoadPicture(Instance, SpritesBackgroundId);
  HDC dc = GetDC(nullptr);
  Surface* outgoing = Sequencer.currentBackground;
  const Measured m = Measure(kWipeSteps, 1, [&] { WipeTransition(dc, outgoing, incoming); });
  ReleaseDC(nullptr, dc);
  FreeSurface(incoming);
  return m;
}

// What WinMain and PrepareDemo compute once, their pictures and the music's
// first block aside (paid as decoded and as rendered).
Measured StartUp() {
  return Measure(1, 1, [] {
    BuildTrigTables();
    SetupGraphics(Graphics.screen.width, Graphics.screen.height, nullptr);
    SelectFont(LoadFont(Instance, FontId));
    ModLoad(Instance, MusicId);
    SolidPrepare();
  });
}

// Whole screens presented by direct output at the handheld's depth.
Measured Presents() {
  const long long pixels = static_cast<long long>(Graphics.screen.width) * Graphics.screen.height;
  return Measure(pixels * kPresentsMeasured, kPresentsMeasured,
                 [] { Present(nullptr, 0, 0, Graphics.screen.width, Graphics.screen.height); });
}

std::vector<BYTE> MusicBuffer(MUSIC_BLOCK_SIZE);
BYTE EffectSamples[8000];

// The mixer with one looping effect voice and the music.
Measured Mix() {
  Mixer = MixerState{};
  Mixer.musicBlock = MusicBuffer.data();
  Mixer.voiceCount = 1;
  if (ModLoad(Instance, MusicId) != 0 || ModStart() != 0) return {};
  for (std::size_t i = 0; i < sizeof EffectSamples; ++i) {
    EffectSamples[i] = static_cast<BYTE>(128 + static_cast<int>(i % 64) - 32);
  }
  Mixer.effectVoices[0].data = EffectSamples;
  Mixer.effectVoices[0].position = 0;
  Mixer.effectVoices[0].end = sizeof EffectSamples;
  Mixer.effectVoices[0].flags.store(VOICE_PLAYING | VOICE_LOOP);
  std::vector<BYTE> out(kRefillSamples);
  const Measured m =
      Measure(kRefillsMeasured, kRefillsMeasured, [&] { MixSamples(out.data(), kRefillSamples); });
  Mixer.effectVoices[0].flags.store(0);
  Mixer.effectVoices[0].data = nullptr;
  return m;
}

// Blocks of the module rendered, from its start.
Measured Module() {
  Mixer = MixerState{};
  Mixer.musicBlock = MusicBuffer.data();
  if (ModLoad(Instance, MusicId) != 0 || ModStart() != 0) return {};
  return Measure(kBlocksMeasured, kBlocksMeasured, [] { ModRenderBlock(MusicBuffer.data()); });
}

// One picture loaded: LZHUF decoding, the header, colour translation. Its
// units are the bytes decoded.
Measured Decode(int id) {
  Surface* surface = nullptr;
  Measured m = Measure(1, 1, [&] { surface = LoadPicture(Instance, id); });
  if (surface == nullptr) return {};
  m.units = static_cast<long long>(SurfaceStride(surface->width)) * surface->height;
  FreeSurface(surface);
  return m;
}

// Where a workload stands in the tempo table.
enum class Rows {
  EveryOutput,      // a row for each output
  UsualOutput,      // one row, on the usual output
  CalibrationOnly,  // none: measured for the prices alone
};

// Where a workload runs: in the demo as WinMain prepares it, or on a bare
// handheld (the start-up itself, and the sound, which brings its own).
enum class Start { InTheDemo, Bare };

struct Workload {
  const char* name;
  Measured (*run)();
  const char* unit;  // what one unit of the tempo table is
  Rows rows;
  Start start = Start::InTheDemo;
};

const Workload kWorkloads[] = {
    {"wipe", Wipe, "step", Rows::EveryOutput},
    {"sprites", [] { return SceneFrames(1, SpritesSetup); }, "frame", Rows::EveryOutput},
    {"lens", [] { return SceneFrames(2, LensSetup); }, "frame", Rows::EveryOutput},
    {"solid0", [] { return SceneFrames(3, [] { SolidVariant(0); }); }, "frame", Rows::EveryOutput},
    {"solid1", [] { return SceneFrames(4, [] { SolidVariant(1); }); }, "frame", Rows::EveryOutput},
    {"solid2", [] { return SceneFrames(5, [] { SolidVariant(2); }); }, "frame", Rows::EveryOutput},
    {"sphere", [] { return SceneFrames(6, SphereSetup); }, "frame", Rows::EveryOutput},
    {"fire", [] { return SceneFrames(7, FireSetup); }, "frame", Rows::EveryOutput},
    {"balls", [] { return SceneFrames(8, BallsSetup); }, "frame", Rows::EveryOutput},
    {"setup-sprites", [] { return SceneSetup(1); }, "set-up", Rows::UsualOutput},
    {"setup-lens", [] { return SceneSetup(2); }, "set-up", Rows::UsualOutput},
    {"setup-sphere", [] { return SceneSetup(6); }, "set-up", Rows::UsualOutput},
    {"setup-fire", [] { return SceneSetup(7); }, "set-up", Rows::UsualOutput},
    {"setup-balls", [] { return SceneSetup(8); }, "set-up", Rows::UsualOutput},
    {"startup", StartUp, "start", Rows::UsualOutput, Start::Bare},
    {"present", Presents, "pixel", Rows::CalibrationOnly},
    {"mix", Mix, "1000-sample refill", Rows::UsualOutput, Start::Bare},
    {"module", Module, "block", Rows::UsualOutput, Start::Bare},
    {"decode", [] { return Decode(SpritesBackgroundId); }, "byte", Rows::CalibrationOnly},
};

// Every picture the program loads, for the table's decode rows.
struct Picture {
  const char* name;
  int id;
};

const Picture kPictures[] = {
    {"intro", IntroBackgroundId},        {"sprites", SpritesBackgroundId},
    {"lens", LensBackgroundId},          {"solid", SolidBackgroundId},
    {"sphere", SphereBackgroundId},      {"fire", FireBackgroundId},
    {"balls", BallsBackgroundId},        {"wipe mask", WipeMaskId},
    {"flyer strip", FlyerStripId},       {"wander strip", WanderStripId},
    {"sphere texture", SphereTextureId}, {"ball", BallPictureId},
};

// One measurement on a handheld of its own, made and run where a device's
// life runs in this build: on this thread, or in a page's build on the
// device's fiber, which the page lends its thread to.
struct Job {
  const Output* output;
  Start start;
  std::function<Measured()> run;
  Measured result;
  std::string error;
};

void RunJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    auto handheld = MakeHandheld(*job->output, job->start == Start::InTheDemo);
    job->result = job->run();
  } catch (const std::exception& e) {
    job->error = e.what();
  }
}

Measured OnHandheld(const Output& output, Start start, std::function<Measured()> run) {
  Job job{&output, start, std::move(run), {}, {}};
#if defined(__EMSCRIPTEN__)
  platform::StartDeviceFiber(RunJob, &job);
  while (platform::RunDeviceSlice(UINT64_MAX, 1e12) != platform::SliceEnd::Finished) {
  }
#else
  RunJob(&job);
#endif
  if (!job.error.empty()) throw std::runtime_error(job.error);
  return job.result;
}

const Output* FindOutput(const char* name) {
  for (const Output& o : kOutputs) {
    if (std::strcmp(o.name, name) == 0) return &o;
  }
  return nullptr;
}

unsigned long long Total(const WorkDone& work) {
  return work.programCycles + work.systemCycles;
}

// One row of the tempo table: the cycles of one unit, and what they take at
// each class's clock.
void PrintRow(const std::string& work, const char* output, const char* unit, const Measured& m) {
  const double cycles = static_cast<double>(Total(m.work)) / static_cast<double>(m.units);
  std::printf("%s,%s,%s,%.0f", work.c_str(), output, unit, cycles);
  for (std::uint32_t mhz : kClasses) std::printf(",%.3f", cycles / mhz / 1000.0);
  std::printf("\n");
}

int PrintTable() {
  std::printf("work,output,unit,cycles");
  for (std::uint32_t mhz : kClasses) std::printf(",ms at %u MHz", mhz);
  std::printf("\n");
  for (const Workload& w : kWorkloads) {
    if (w.rows == Rows::CalibrationOnly) continue;
    for (const Output& o : kOutputs) {
      if (w.rows == Rows::UsualOutput && &o != &kOutputs[0]) continue;
      const Measured m = OnHandheld(o, w.start, w.run);
      if (m.units == 0) {
        std::fprintf(stderr, "pace_probe: %s on %s could not be set up\n", w.name, o.name);
        return 1;
      }
      PrintRow(w.name, o.name, w.unit, m);
    }
  }
  for (const Picture& p : kPictures) {
    Measured m = OnHandheld(kOutputs[0], Start::InTheDemo, [&p] { return Decode(p.id); });
    if (m.units == 0) {
      std::fprintf(stderr, "pace_probe: picture %s could not be loaded\n", p.name);
      return 1;
    }
    m.units = 1;
    PrintRow(std::string("decode ") + p.name, kOutputs[0].name, "picture", m);
  }
  return 0;
}

}  // namespace

int Main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: pace_probe WORKLOAD [OUTPUT] | --list | --table\n");
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const Workload& w : kWorkloads) std::printf("%s\n", w.name);
    return 0;
  }
  if (std::strcmp(argv[1], "--table") == 0) return PrintTable();
  const Output* output = FindOutput(argc == 3 ? argv[2] : kOutputs[0].name);
  if (output == nullptr) {
    std::fprintf(stderr, "pace_probe: no output %s (direct8, gdi8, direct4, direct2)\n", argv[2]);
    return 2;
  }
  for (const Workload& w : kWorkloads) {
    if (std::strcmp(argv[1], w.name) != 0) continue;
    const Measured m = OnHandheld(*output, w.start, w.run);
    if (m.units == 0) {
      std::fprintf(stderr, "pace_probe: %s could not be set up\n", w.name);
      return 1;
    }
    std::printf("%s %s %lld %llu %llu\n", w.name, output->name, m.units,
                static_cast<unsigned long long>(m.work.programCycles),
                static_cast<unsigned long long>(m.work.systemCycles));
    return 0;
  }
  std::fprintf(stderr, "pace_probe: no workload %s (see --list)\n", argv[1]);
  return 2;
}

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pace_probe: %s\n", e.what());
    return 1;
  }
}
