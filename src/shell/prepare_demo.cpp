/*
 * Builds the demo's starting state in a fixed order and later frees its assets. PrepareDemo sets
 * up graphics before anything is drawn, opens sound on the main window before loading and starting
 * the music, and ends by blitting the intro background across the whole screen. ReleaseDemo frees
 * the mask, strip, background and font and nulls each pointer.
 */
#include "shell/prepare_demo.h"

#include "assets/font.h"
#include "assets/picture.h"
#include "demo/sequencer.h"
#include "demo/solid_scene.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "sound/module_player.h"
#include "sound/wave_output.h"
#include "words/app_words.h"
#include "words/resource_ids.h"

#include "platform/forbidden.h"

Font* KeptFont = nullptr;

void PrepareDemo() {
  FrameInterval.store(1, std::memory_order_relaxed);
  SetupGraphics(Graphics.screen.width, Graphics.screen.height, nullptr);
  KeptFont = LoadFont(Instance, FontId);
  SelectFont(KeptFont);  // the previous font is of no interest
  Sequencer.maskPicture = LoadPicture(Instance, WipeMaskId);
  Sequencer.wipeStrip = CreateSurface(WipeWidth, WipeHeight);
  Sequencer.currentBackground = LoadPicture(Instance, IntroBackgroundId);
  SoundOpen(MainWindow, 1);
  ModLoad(Instance, MusicId);
  ModStart();
  Sequencer.sceneIndex = 0;
  // IntroFrame counts this budget down by one each frame.
  SceneBudget.store(200, std::memory_order_relaxed);
  TransitionBusy.store(0, std::memory_order_relaxed);
  SolidPrepare();
  BlitSurface(0, 0, Graphics.screen.width, Graphics.screen.height, Sequencer.currentBackground, 0,
              0);
}

void ReleaseDemo() {
  FreeSurface(Sequencer.maskPicture);
  FreeSurface(Sequencer.wipeStrip);
  FreeSurface(Sequencer.currentBackground);
  Sequencer.maskPicture = nullptr;
  Sequencer.wipeStrip = nullptr;
  Sequencer.currentBackground = nullptr;
  FreeFont(KeptFont);
  KeptFont = nullptr;
}
