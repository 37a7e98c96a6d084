/*
 * Builds a device for the program and brings the program's global records and cross-thread words
 * back to a first start's values, so that one process can host many runs. Set-up then goes in two
 * steps that a test can stop between: SetUpGraphics for a single scene, or PrepareDemo for the
 * whole demo. The flags graphics_ and prepared_ record which steps ran, so that the destructor
 * undoes only those, in the program's order.
 */
#include "program_handheld.h"

#include "demo/ball_cloud_scene.h"
#include "demo/fire_scene.h"
#include "demo/fixed_math.h"
#include "demo/lens_scene.h"
#include "demo/sequencer.h"
#include "demo/solid_scene.h"
#include "demo/sphere_scene.h"
#include "demo/sprite_scene.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "program_resources.h"
#include "shell/prepare_demo.h"
#include "sound/wave_output.h"
#include "words/app_words.h"

namespace test {

namespace {

// The program's records and its flags between threads as a fresh start
// leaves them: a process may run the program many times, and each starts as
// the first did.
void ResetProgramState() {
  Graphics = GraphicsState{};
  Sequencer = SequencerState{};
  Sprites = SpritesState{};
  Lens = LensState{};
  Solid = SolidState{};
  Sphere = SphereState{};
  Fire = FireState{};
  Balls = BallsState{};
  // Each of these words starts at zero.
  for (std::atomic<std::int32_t>* word :
       {&FramesEnabled, &ChangePending, &RequestedState, &AppState, &AppActive, &FrameInterval,
        &RenderStop, &TransitionBusy, &SceneBudget}) {
    word->store(0);
  }
}

}  // namespace

platform::DeviceConfig ProgramHandheld::ConfigFor(const HandheldSettings& settings) {
  platform::DeviceConfig config;
  config.depth = settings.depth;
  config.videoAddress = settings.videoAddress;
  config.sound = settings.sound;
  config.clock = settings.clock;
  config.traceStream = settings.trace;
  // Each handheld keeps its own storage.
  config.shareStorage = false;
  config.resources = ProgramResources();
  return config;
}

ProgramHandheld::ProgramHandheld(const HandheldSettings& settings)
    : ProgramHandheld(ConfigFor(settings)) {}

ProgramHandheld::ProgramHandheld(const platform::DeviceConfig& config) {
  device_ = std::make_unique<platform::Device>(config);
  ResetProgramState();
  // Runs after the reset, so what it reads is not cleared again.
  ReadScreenSize();
}

ProgramHandheld::~ProgramHandheld() {
  // Frames and activity are switched off before anything they use is released.
  AppActive.store(0);
  FramesEnabled.store(0);
  // Sound and demo resources exist only when PrepareDemo ran.
  if (prepared_) {
    SoundClose();
    ReleaseDemo();
  }
  // Either set-up step made graphics, so either one calls for the shutdown.
  if (graphics_ || prepared_) ShutdownGraphics();
  // The device goes only after the program's own releases.
  device_.reset();
}

bool ProgramHandheld::SetUpGraphics() {
  AppActive.store(1);
  SetupGraphics(Graphics.screen.width, Graphics.screen.height, nullptr);
  graphics_ = true;
  // True only with a back buffer and direct output; a test that gets false should stop.
  return Graphics.backBuffer != nullptr && Graphics.screen.outputMode == OUTPUT_DIRECT;
}

bool ProgramHandheld::PrepareDemo() {
  // The tables come before the demo's preparation.
  BuildTrigTables();
  ::PrepareDemo();
  prepared_ = true;
  // These are the words WinMain sets once the demo is ready: no change pending, state 0, frames
  // and the program on.
  ChangePending.store(0);
  AppState.store(0);
  FramesEnabled.store(1);
  AppActive.store(1);
  return Graphics.backBuffer != nullptr && Sequencer.maskPicture != nullptr &&
         Sequencer.wipeStrip != nullptr && Sequencer.currentBackground != nullptr;
}

}  // namespace test
