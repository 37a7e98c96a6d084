#include "shell/prepare_demo.h"

#include "assets/font.h"
#include "assets/picture.h"
#include "demo/sequencer.h"
#include "demo/solid_scene.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"
#include "sound/module_player.h"
#include "sound/wave_output.h"

#include "platform/forbidden.h"

Font* KeptFont = nullptr;

void PrepareDemo() {
  FrameInterval.store(1, std::memory_order_relaxed);
  SetupGraphics(ScreenWidth, ScreenHeight, nullptr);
  KeptFont = LoadFont(Instance, 1);
  SelectFont(KeptFont);  // the previous font is of no interest
  MaskPicture = LoadPicture(Instance, 100);
  WipeStrip = CreateSurface(80, 240);
  CurrentBackground = LoadPicture(Instance, 1000);
  SoundOpen(MainWindow, 1);
  ModLoad(Instance, 100);
  ModStart();
  SceneIndex = 0;
  SceneBudget.store(200, std::memory_order_relaxed);
  TransitionBusy.store(0, std::memory_order_relaxed);
  SolidPrepare();
  BlitSurface(0, 0, ScreenWidth, ScreenHeight, CurrentBackground, 0, 0);
}

void ReleaseDemo() {
  FreeSurface(MaskPicture);
  MaskPicture = nullptr;
  FreeSurface(WipeStrip);
  WipeStrip = nullptr;
  FreeSurface(CurrentBackground);
  CurrentBackground = nullptr;
  FreeFont(KeptFont);
  KeptFont = nullptr;
}
