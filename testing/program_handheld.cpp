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

ProgramHandheld::ProgramHandheld(const HandheldSettings& settings) {
  platform::DeviceConfig config;
  config.depth = settings.depth;
  config.videoAddress = settings.videoAddress;
  config.sound = settings.sound;
  config.clock = settings.clock;
  config.traceStream = settings.trace;
  config.shareStorage = false;
  config.resources = ProgramResources();
  device_ = std::make_unique<platform::Device>(config);
  // A process may run the program many times; each starts as the first did.
  Graphics = GraphicsState{};
  Sequencer = SequencerState{};
  Sprites = SpritesState{};
  Lens = LensState{};
  Solid = SolidState{};
  Sphere = SphereState{};
  Fire = FireState{};
  Balls = BallsState{};
  ReadScreenSize();
}

ProgramHandheld::~ProgramHandheld() {
  if (prepared_) {
    AppActive.store(0);
    FramesEnabled.store(0);
    SoundClose();
    ReleaseDemo();
    ShutdownGraphics();
  }
  device_.reset();
}

bool ProgramHandheld::PrepareDemo() {
  BuildTrigTables();
  ::PrepareDemo();
  prepared_ = true;
  ChangePending.store(0);
  AppState.store(0);
  FramesEnabled.store(1);
  AppActive.store(1);
  return Graphics.backBuffer != nullptr && Sequencer.maskPicture != nullptr &&
         Sequencer.wipeStrip != nullptr && Sequencer.currentBackground != nullptr;
}

}  // namespace test
