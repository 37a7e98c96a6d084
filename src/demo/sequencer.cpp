#include "demo/sequencer.h"

#include <algorithm>
#include <cstring>

#include "assets/picture.h"
#include "demo/ball_cloud_scene.h"
#include "demo/fire_scene.h"
#include "demo/lens_scene.h"
#include "demo/solid_scene.h"
#include "demo/sphere_scene.h"
#include "demo/sprite_scene.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/app_words.h"
#include "words/resource_ids.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

SequencerState Sequencer;

namespace {

// The solid's three slots differ only in the rendering.
void SolidFirstVariant() {
  Sequencer.solidVariant = 0;
}

void SolidNextVariant() {
  Sequencer.solidVariant = Sequencer.solidVariant + 1;
}

void SolidVariantDraw(HDC dc) {
  SolidDraw(dc, Sequencer.solidVariant);
}

// The last composed frame becomes the outgoing picture. Both are made at the
// screen's size; copy no more than either holds.
void CaptureBackBuffer(Surface* into) {
  if (Graphics.backBuffer == nullptr) return;
  const std::int32_t rows = std::min(into->height, Graphics.backBuffer->height);
  const std::int32_t bytes =
      std::min(SurfaceStride(into->width), SurfaceStride(Graphics.backBuffer->width));
  for (std::int32_t y = 0; y < rows; ++y) {
    std::memcpy(SurfacePixelAddress(into, 0, y), SurfacePixelAddress(Graphics.backBuffer, 0, y),
                static_cast<std::size_t>(bytes));
  }
}

}  // namespace

// Each scene's lifetime is its row. The sprites, the lens and the sphere hold
// pictures and tables from their set-up until the next slot is entered. The
// solid has no set-up of its own: PrepareDemo runs SolidPrepare once, and its
// motion carries over from one pass of the loop to the next. The fire keeps
// its tables in static storage and has nothing to release. The ball cloud is
// chosen on its first entry and keeps its picture and angles for the run.
const SceneRecord SceneTable[SceneCount] = {
    {SpritesBackgroundId, SpritesSetup, SpritesDraw, SpritesRelease},
    {LensBackgroundId, LensSetup, LensDraw, LensRelease},
    {SolidBackgroundId, SolidFirstVariant, SolidVariantDraw, nullptr},
    {SameBackground, SolidNextVariant, SolidVariantDraw, nullptr},
    {SameBackground, SolidNextVariant, SolidVariantDraw, nullptr},
    {SphereBackgroundId, SphereSetup, SphereDraw, SphereRelease},
    {FireBackgroundId, FireSetup, FireDraw, nullptr},
    {BallsBackgroundId, BallsSetup, BallsDraw, nullptr},
};

void AdvanceScene(std::int32_t, std::int32_t newState) {
  if (newState != 1) return;
  const std::int32_t leaving = Sequencer.sceneIndex;
  if (Sequencer.sceneIndex < 0 || Sequencer.sceneIndex >= SceneCount) Sequencer.sceneIndex = 0;
  const std::int32_t entering = Sequencer.sceneIndex + 1;
  // The set-up comes before the wipe, while the previous frame is still on
  // the screen.
  if (leaving >= 1 && leaving <= SceneCount && SceneTable[leaving - 1].release != nullptr) {
    SceneTable[leaving - 1].release();
  }
  const SceneRecord& scene = SceneTable[entering - 1];
  if (scene.setup != nullptr) scene.setup();
  if (scene.background != SameBackground) ChangeBackground(scene.background);
  Sequencer.sceneIndex = entering;
  SceneBudget.store(SceneFrames, std::memory_order_relaxed);
}

void DemoFrame(HDC dc) {
  BlitSurface(0, 0, Graphics.screen.width, Graphics.screen.height, Sequencer.currentBackground, 0,
              0);
  const std::int32_t slot = Sequencer.sceneIndex;
  if (slot >= 1 && slot <= SceneCount) SceneTable[slot - 1].draw(dc);
  // Kept quirk: a budget of 1000 lasts 1001 frames.
  std::int32_t left = SceneBudget.load(std::memory_order_relaxed) - 1;
  if (left < 0) {
    SceneBudget.store(SceneFrames, std::memory_order_relaxed);
    RequestState(1);
  } else {
    SceneBudget.store(left, std::memory_order_relaxed);
  }
}

void ChangeBackground(int id) {
  TransitionBusy.store(1, std::memory_order_release);
  Surface* incoming = LoadPicture(Instance, id);
  HDC dc = GetDC(MainWindow);
  if (dc == nullptr) {
    FreeSurface(incoming);  // the new scene runs over the old background
    TransitionBusy.store(0, std::memory_order_release);
    return;
  }
  // Mended: a wipe needs both pictures; when one is missing, keep whichever
  // exists.
  Surface* outgoing = Sequencer.currentBackground;
  if (incoming != nullptr && outgoing != nullptr) {
    CaptureBackBuffer(outgoing);
    WipeTransition(dc, outgoing, incoming);
  }
  ReleaseDC(MainWindow, dc);
  if (incoming != nullptr) {
    FreeSurface(outgoing);
    Sequencer.currentBackground = incoming;
  }
  TransitionBusy.store(0, std::memory_order_release);
}

void WipeTransition(HDC dc, const Surface* outgoing, const Surface* incoming) {
  // Mended: a missing mask or strip would be read through; without either,
  // the new picture replaces the old at once.
  const Surface* mask = Sequencer.maskPicture;
  Surface* strip = Sequencer.wipeStrip;
  if (mask == nullptr || strip == nullptr) {
    BlitSurface(0, 0, Graphics.screen.width, Graphics.screen.height, incoming, 0, 0);
    Present(dc, 0, 0, Graphics.screen.width, Graphics.screen.height);
    return;
  }
  for (int x0 = -WipeWidth; x0 <= Graphics.screen.width - 8; x0 += 8) {
    // Mended: shutdown may not wait for the whole sweep, nor free the
    // pictures under it.
    if (RenderStop.load(std::memory_order_acquire) != 0) return;
    const std::uint32_t r = static_cast<std::uint32_t>(Random()) % 10;
    for (int i = 0; i < WipeHeight; ++i) {
      const int maskRow = static_cast<int>((r + static_cast<std::uint32_t>(i)) % WipeHeight);
      for (int j = 0; j < WipeWidth; ++j) {
        const Surface* source = GetSurfacePixel(mask, j, maskRow) != 0 ? outgoing : incoming;
        PutSurfacePixel(strip, j, i, GetSurfacePixel(source, x0 + j, i));
      }
    }
    CountCycles(WipeWidth * WipeHeight * WipePixelCycles);
    BlitSurface(x0, 0, WipeWidth, WipeHeight, strip, 0, 0);
    // Kept quirk: the band presented starts 4 pixels left of the strip.
    Present(dc, x0 - 4, 0, WipeWidth, WipeHeight);
  }
}
