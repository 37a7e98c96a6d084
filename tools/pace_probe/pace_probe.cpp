// Runs one workload of the program on an emulated handheld and prints what
// the device's pace counted for it:
//
//   pace_probe WORKLOAD      (wipe, sprites, lens, solid0, solid1, solid2,
//                             sphere, fire, balls, sound, decode)
//   pace_probe --list
//
// prints "WORKLOAD UNITS BLOCKS RAM_BYTES VIDEO_BYTES", the counts summed
// over UNITS repetitions (wipe steps, frames, mixer refills, pictures).
// The measured work lies between PaceProbeBegin and PaceProbeEnd, so that a
// trace of another build (the MIPS one under qemu, which counts nothing
// itself) can count the instructions executed between the same two calls.
// Set-up and one warm repetition come before the first marker.
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/device.h"
#include "platform/kernel/work_meter.h"
#include "program_resources.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "words/app_words.h"
#include "words/resource_ids.h"

extern "C" {

// The markers. noipa keeps them apart and called, whatever the optimiser
// would merge or inline; the volatile store keeps each one a real call.
volatile int PaceProbeMarker = 0;

__attribute__((noinline, noipa)) void PaceProbeBegin() {
  PaceProbeMarker = 1;
}

__attribute__((noinline, noipa)) void PaceProbeEnd() {
  PaceProbeMarker = 2;
}
}

namespace {

using platform::detail::WorkDone;
using platform::detail::WorkDoneOnThisThread;

constexpr int kFramesMeasured = 4;
constexpr int kRefillsMeasured = 4;
constexpr DWORD kRefillSamples = MUSIC_BLOCK_SIZE / kRefillsMeasured;  // one music block in all
constexpr int kWipeSteps = 90;
constexpr int kSceneBudgetWithoutEnd = 1 << 30;

// The usual handheld with the program's resources: 640x240 at 8 bpp, video
// memory at the candidate address (direct output), no sound; the device's
// clock stays off (the probe measures the program's work only).
std::unique_ptr<platform::Device> MakeHandheld() {
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoAtCandidate;
  config.sound = false;
  config.resources = ProgramResources();
  auto device = std::make_unique<platform::Device>(config);
  ScreenInfo.width = 640;
  ScreenInfo.height = 240;
  AppActive.store(1);
  return device;
}

// What PrepareDemo sets up, less the sound.
void PrepareScreen() {
  BuildTrigTables();
  SetupGraphics(ScreenInfo.width, ScreenInfo.height, nullptr);
  SelectFont(LoadFont(Instance, FontId));
  Sequencer.maskPicture = LoadPicture(Instance, WipeMaskId);
  Sequencer.wipeStrip = CreateSurface(WipeWidth, WipeHeight);
  Sequencer.currentBackground = LoadPicture(Instance, IntroBackgroundId);
  SolidPrepare();
}

struct Measured {
  int units = 0;
  WorkDone work;
};

// Runs `step` once warm, then `units` times between the markers.
template <typename Step>
Measured Measure(int units, Step step) {
  step();
  const WorkDone before = WorkDoneOnThisThread();
  PaceProbeBegin();
  for (int i = 0; i < units; ++i) step();
  PaceProbeEnd();
  const WorkDone after = WorkDoneOnThisThread();
  return {units,
          {after.blocks - before.blocks, after.ramBytes - before.ramBytes,
           after.videoBytes - before.videoBytes}};
}

// Frames of scene slot `slot` (1-8) as the render thread composes them,
// over the slot's own background.
Measured SceneFrames(int slot, void (*setup)()) {
  PrepareScreen();
  FreeSurface(Sequencer.currentBackground);
  // A slot that goes on over the picture before it has the one of the
  // nearest slot before it that brought its own.
  int background = SameBackground;
  for (int s = slot; background == SameBackground && s >= 1; --s) {
    background = SceneTable[s - 1].background;
  }
  Sequencer.currentBackground = LoadPicture(Instance, background);
  if (Sequencer.currentBackground == nullptr) return {};
  if (setup != nullptr) setup();
  Sequencer.sceneIndex = slot;
  SceneBudget.store(kSceneBudgetWithoutEnd);
  HDC dc = GetDC(nullptr);
  const Measured m = Measure(kFramesMeasured, [dc] { DemoFrame(dc); });
  ReleaseDC(nullptr, dc);
  return m;
}

// The solid as on every pass after the first: its approach is over.
void SolidVariant(int variant) {
  Sequencer.solidVariant = variant;
  Solid.distance = 200;
}

Measured Wipe() {
  PrepareScreen();
  Surface* incoming = LoadPicture(Instance, SpritesBackgroundId);
  HDC dc = GetDC(nullptr);
  Surface* outgoing = Sequencer.currentBackground;
  // The warm run and the measured one sweep the same pictures.
  const Measured whole = Measure(1, [&] { WipeTransition(dc, outgoing, incoming); });
  ReleaseDC(nullptr, dc);
  FreeSurface(incoming);
  return {kWipeSteps, whole.work};
}

std::vector<BYTE> MusicBuffer(MUSIC_BLOCK_SIZE);
BYTE EffectSamples[8000];

// Mixer refills with one looping effect voice and the music: together they
// render one block of the module.
Measured Sound() {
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
  const Measured m = Measure(kRefillsMeasured, [&] { MixSamples(out.data(), kRefillSamples); });
  Mixer.effectVoices[0].flags.store(0);
  Mixer.effectVoices[0].data = nullptr;
  return m;
}

// One background loaded: LZHUF decoding, the header, colour translation.
Measured Decode() {
  PrepareScreen();
  return Measure(1, [] { FreeSurface(LoadPicture(Instance, SpritesBackgroundId)); });
}

struct Workload {
  const char* name;
  Measured (*run)();
};

const Workload kWorkloads[] = {
    {"wipe", Wipe},
    {"sprites", [] { return SceneFrames(1, SpritesSetup); }},
    {"lens", [] { return SceneFrames(2, LensSetup); }},
    {"solid0", [] { return SceneFrames(3, [] { SolidVariant(0); }); }},
    {"solid1", [] { return SceneFrames(4, [] { SolidVariant(1); }); }},
    {"solid2", [] { return SceneFrames(5, [] { SolidVariant(2); }); }},
    {"sphere", [] { return SceneFrames(6, SphereSetup); }},
    {"fire", [] { return SceneFrames(7, FireSetup); }},
    {"balls", [] { return SceneFrames(8, BallsSetup); }},
    {"sound", Sound},
    {"decode", Decode},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pace_probe WORKLOAD | --list\n");
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const Workload& w : kWorkloads) std::printf("%s\n", w.name);
    return 0;
  }
  for (const Workload& w : kWorkloads) {
    if (std::strcmp(argv[1], w.name) != 0) continue;
    auto device = MakeHandheld();
    const Measured m = w.run();
    if (m.units == 0) {
      std::fprintf(stderr, "pace_probe: %s could not be set up\n", w.name);
      return 1;
    }
    std::printf("%s %d %llu %llu %llu\n", w.name, m.units,
                static_cast<unsigned long long>(m.work.blocks),
                static_cast<unsigned long long>(m.work.ramBytes),
                static_cast<unsigned long long>(m.work.videoBytes));
    return 0;
  }
  std::fprintf(stderr, "pace_probe: no workload %s (see --list)\n", argv[1]);
  return 2;
}
