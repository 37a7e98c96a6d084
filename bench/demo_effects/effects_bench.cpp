// One frame of each scene as DemoFrame composes it (background copy, the
// scene's draw, its presents) on the handheld with direct output, beside a
// memcpy of one 640x240 frame. A frame must take well under a tenth of a
// 60 Hz refresh (1.67 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "copy_reference.h"
#include "demo/fire_scene.h"
#include "demo/fixed_math.h"
#include "demo/lens_scene.h"
#include "demo/sequencer.h"
#include "demo/sprite.h"
#include "demo/sprite_scene.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "scene_handheld.h"

namespace {

constexpr int Width = SceneHandheld::Width;
constexpr int Height = SceneHandheld::Height;

// The scene handheld with a patterned background, the one the sequencer
// would have loaded.
class Handheld : public SceneHandheld {
 public:
  Handheld() {
    BuildTrigTables();
    Sequencer.currentBackground = PatternSurface(Width, Height, [](int x, int y) { return x ^ y; });
  }
  ~Handheld() {
    FreeSurface(Sequencer.currentBackground);
    Sequencer.currentBackground = nullptr;
  }
  bool Ready() const { return SceneHandheld::Ready() && Sequencer.currentBackground != nullptr; }
  void CopyBackground() const {
    BlitSurface(0, 0, Width, Height, Sequencer.currentBackground, 0, 0);
  }
};

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

void BM_LensFrame(benchmark::State& state) {
  Handheld handheld;
  if (!handheld.Ready()) return state.SkipWithError("no graphics");
  LensSetup();
  for (auto _ : state) {
    handheld.CopyBackground();
    LensDraw(handheld.dc());
  }
  LensRelease();
}
BENCHMARK(BM_LensFrame)->Unit(benchmark::kMicrosecond);

void BM_FireFrame(benchmark::State& state) {
  Handheld handheld;
  if (!handheld.Ready()) return state.SkipWithError("no graphics");
  FireSetup();
  for (auto _ : state) {
    handheld.CopyBackground();
    FireDraw(handheld.dc());
  }
}
BENCHMARK(BM_FireFrame)->Unit(benchmark::kMicrosecond);

// The sprite scene over strips of the real sizes made here, since the
// handheld of a benchmark holds no pictures; placed as the set-up places them.
void BM_SpritesFrame(benchmark::State& state) {
  Handheld handheld;
  if (!handheld.Ready()) return state.SkipWithError("no graphics");
  Sprites.wanderStrip = CreateSurface(720, 30);
  Sprites.flyerStrip = CreateSurface(160, 42);
  if (Sprites.wanderStrip == nullptr || Sprites.flyerStrip == nullptr)
    return state.SkipWithError("no strips");
  for (Surface* strip : {Sprites.wanderStrip, Sprites.flyerStrip}) {
    for (int y = 0; y < strip->height; ++y) {
      for (int x = 0; x < strip->width; ++x) PutSurfacePixel(strip, x, y, (x + y) % 3 ? x : 0);
    }
    SetSurfaceKey(strip, 0, 0);
  }
  for (int i = 0; i < WanderCount; ++i) {
    Sprite* s = Sprites.wanderSprites[i] = CreateSprite(Sprites.wanderStrip, 30, 30, 24);
    if (s == nullptr) return state.SkipWithError("no sprite");
    s->motion = i * 30 + 3;
    s->x = s->previousX = i * 50;
    s->y = s->previousY = (i * 37) % 200;
  }
  for (int i = 0; i < FlyerCount; ++i) {
    Sprite* s = Sprites.flyerSprites[i] = CreateSprite(Sprites.flyerStrip, 40, 42, 4);
    if (s == nullptr) return state.SkipWithError("no sprite");
    s->x = s->previousX = Width + 42;
    s->y = s->previousY = i * 33;
    s->motion = i + 2;
  }
  for (auto _ : state) {
    handheld.CopyBackground();
    SpritesDraw(handheld.dc());
  }
  SpritesRelease();
}
BENCHMARK(BM_SpritesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
