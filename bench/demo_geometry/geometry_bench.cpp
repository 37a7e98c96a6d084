// One frame of each scene as the frame function composes it (background
// copy, the scene's drawing, its present) on the handheld with direct
// output, beside a memcpy of one 640x240 frame. A frame must take well under
// a tenth of a 60 Hz refresh (1.67 ms). The solid's frame leaves out the 5 ms
// pause that ends SolidDraw, which is a wait, not work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "copy_reference.h"
#include "demo/ball_cloud_scene.h"
#include "demo/fixed_math.h"
#include "demo/solid_scene.h"
#include "demo/sphere_scene.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "scene_handheld.h"

namespace {

constexpr int Width = SceneHandheld::Width;
constexpr int Height = SceneHandheld::Height;

// The scene handheld with a patterned background. It holds no pictures, so
// the scenes get patterned ones made here.
class Handheld : public SceneHandheld {
 public:
  Handheld() {
    BuildTrigTables();
    background_ = PatternSurface(Width, Height, [](int x, int y) { return x ^ y; });
  }
  ~Handheld() { FreeSurface(background_); }
  bool Ready() const { return SceneHandheld::Ready() && background_ != nullptr; }
  void CopyBackground() const { BlitSurface(0, 0, Width, Height, background_, 0, 0); }

 private:
  Surface* background_ = nullptr;
};

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// Variant 0 draws every edge, 1 the culled edges, 2 the shaded faces. The
// solid has finished its approach, as on every later pass of the loop.
void BM_SolidFrame(benchmark::State& state) {
  Handheld handheld;
  if (!handheld.Ready()) return state.SkipWithError("no graphics");
  SolidPrepare();
  Solid.distance = 200;
  const auto variant = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    handheld.CopyBackground();
    StepSolidAngles();
    SolidRender(variant);
    Present(handheld.dc(), Solid.box.minX, 40, Solid.box.maxX - Solid.box.minX, 120);
  }
}
BENCHMARK(BM_SolidFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SphereFrame(benchmark::State& state) {
  Handheld handheld;
  if (!handheld.Ready()) return state.SkipWithError("no graphics");
  SphereSetup();
  SphereRelease();
  Sphere.texture =
      PatternSurface(200, 200, [](int x, int y) { return (x * 7 + y * 13) % 250 + 1; });
  if (Sphere.texture == nullptr) return state.SkipWithError("no texture");
  for (auto _ : state) {
    handheld.CopyBackground();
    SphereDraw(handheld.dc());
  }
  SphereRelease();
}
BENCHMARK(BM_SphereFrame)->Unit(benchmark::kMicrosecond);

void BM_BallCloudFrame(benchmark::State& state) {
  Handheld handheld;
  if (!handheld.Ready()) return state.SkipWithError("no graphics");
  FreeSurface(Balls.picture);
  Balls.picture = nullptr;
  BallsSetup();  // picks the cloud; the handheld has no ball picture
  Balls.picture = PatternSurface(13, 13, [](int x, int y) {
    return (x - 6) * (x - 6) + (y - 6) * (y - 6) <= 30 ? 200 + x : 0;
  });
  if (Balls.picture == nullptr) return state.SkipWithError("no ball");
  SetSurfaceKey(Balls.picture, 0, 0);
  for (auto _ : state) {
    handheld.CopyBackground();
    BallsDraw(handheld.dc());
  }
  FreeSurface(Balls.picture);
  Balls.picture = nullptr;
}
BENCHMARK(BM_BallCloudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
