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
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"

#include "platform/forbidden.h"

std::int32_t SceneIndex = 0;
std::int32_t SolidVariant = 0;
Surface* CurrentBackground = nullptr;
Surface* MaskPicture = nullptr;
Surface* WipeStrip = nullptr;

namespace {

// The steps of entering each slot, in order; the background change comes
// after the scene's set-up, while the previous frame is still on screen.
void EnterSlot(std::int32_t slot) {
  switch (slot) {
    case 1:
      SpritesSetup();
      ChangeBackground(1001);
      break;
    case 2:
      SpritesRelease();
      LensSetup();
      ChangeBackground(1002);
      break;
    case 3:
      LensRelease();
      SolidVariant = 0;
      ChangeBackground(1003);
      break;
    case 4:
    case 5:
      SolidVariant = SolidVariant + 1;  // same background, next rendering
      break;
    case 6:
      SphereSetup();
      ChangeBackground(1004);
      break;
    case 7:
      SphereRelease();
      FireSetup();
      ChangeBackground(1005);
      break;
    case 8:
      BallsSetup();
      ChangeBackground(1006);
      break;
    default:
      break;
  }
}

// The last composed frame becomes the outgoing picture. Both are made at the
// screen's size; copy no more than either holds.
void CaptureBackBuffer(Surface* into) {
  if (BackBuffer == nullptr) return;
  const std::int32_t rows = std::min(into->height, BackBuffer->height);
  const std::int32_t bytes = std::min(SurfaceStride(into->width), SurfaceStride(BackBuffer->width));
  for (std::int32_t y = 0; y < rows; ++y) {
    std::memcpy(SurfacePixelAddress(into, 0, y), SurfacePixelAddress(BackBuffer, 0, y),
                static_cast<std::size_t>(bytes));
  }
}

}  // namespace

void AdvanceScene(std::int32_t, std::int32_t newState) {
  if (newState != 1) return;
  if (SceneIndex >= SceneCount) SceneIndex = 0;
  EnterSlot(SceneIndex + 1);
  SceneIndex = SceneIndex + 1;
  SceneBudget.store(SceneFrames, std::memory_order_relaxed);
}

void DemoFrame(HDC dc) {
  BlitSurface(0, 0, ScreenWidth, ScreenHeight, CurrentBackground, 0, 0);
  switch (SceneIndex) {
    case 1:
      SpritesDraw(dc);
      break;
    case 2:
      LensDraw(dc);
      break;
    case 3:
    case 4:
    case 5:
      SolidDraw(dc, SolidVariant);
      break;
    case 6:
      SphereDraw(dc);
      break;
    case 7:
      FireDraw(dc);
      break;
    case 8:
      BallsDraw(dc);
      break;
    default:
      break;
  }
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
  // A wipe needs both pictures; when one is missing, keep whichever exists.
  Surface* outgoing = CurrentBackground;
  if (incoming != nullptr && outgoing != nullptr) {
    CaptureBackBuffer(outgoing);
    WipeTransition(dc, outgoing, incoming);
  }
  ReleaseDC(MainWindow, dc);
  if (incoming != nullptr) {
    FreeSurface(outgoing);
    CurrentBackground = incoming;
  }
  TransitionBusy.store(0, std::memory_order_release);
}

void WipeTransition(HDC dc, const Surface* outgoing, const Surface* incoming) {
  // Without the mask or the strip the new picture simply replaces the old.
  if (MaskPicture == nullptr || WipeStrip == nullptr) {
    BlitSurface(0, 0, ScreenWidth, ScreenHeight, incoming, 0, 0);
    Present(dc, 0, 0, ScreenWidth, ScreenHeight);
    return;
  }
  for (int x0 = -WipeWidth; x0 <= ScreenWidth - 8; x0 += 8) {
    // Shutdown may not wait for the whole sweep.
    if (RenderStop.load(std::memory_order_acquire) != 0) return;
    const std::uint32_t r = static_cast<std::uint32_t>(Random()) % 10;
    for (int i = 0; i < 240; ++i) {
      const int maskRow = static_cast<int>((r + static_cast<std::uint32_t>(i)) % 240);
      for (int j = 0; j < WipeWidth; ++j) {
        const Surface* source = GetSurfacePixel(MaskPicture, j, maskRow) != 0 ? outgoing : incoming;
        PutSurfacePixel(WipeStrip, j, i, GetSurfacePixel(source, x0 + j, i));
      }
    }
    BlitSurface(x0, 0, WipeWidth, 240, WipeStrip, 0, 0);
    // Kept quirk: the band presented starts 4 pixels left of the strip.
    Present(dc, x0 - 4, 0, WipeWidth, 240);
  }
}
