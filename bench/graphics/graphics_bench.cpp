// Drawing, blitting, colour matching, presentation and detection, each with
// a memcpy of the same number of bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "copy_reference.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "palette_332.h"
#include "plain_back_buffer.h"
#include "platform/device.h"
#include "words/app_words.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 240;
constexpr std::size_t FrameBytes = std::size_t{Width} * Height;

// A back buffer over plain memory and a full-screen source with some key pixels.
struct Canvas {
  PlainBackBuffer back{Width, Height};
  PlainSurface source{Width, Height};
  Canvas() {
    for (std::size_t i = 0; i < FrameBytes; ++i) {
      source.Memory()[i] = static_cast<std::uint8_t>(i * 7);
    }
  }
};

BENCHMARK(BM_MemcpyFrame);

void BM_BlitSurfacePlainFullScreen(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    BlitSurface(0, 0, Width, Height, canvas.source.Get(), 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_BlitSurfacePlainFullScreen);

void BM_BlitSurfaceKeyedFullScreen(benchmark::State& state) {
  Canvas canvas;
  canvas.source->key = 0;
  for (auto _ : state) {
    BlitSurface(0, 0, Width, Height, canvas.source.Get(), 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_BlitSurfaceKeyedFullScreen);

// Every row of the screen as one span: the bytes of one frame.
void BM_DrawSpanFullScreen(benchmark::State& state) {
  Canvas canvas;
  int colour = 0;
  for (auto _ : state) {
    for (int y = 0; y < Height; ++y) DrawSpan(0, Width, y, colour);
    ++colour;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_DrawSpanFullScreen);

// A fan of sloped lines from the centre to every edge pixel: 1,756 lines.
void BM_DrawLineFan(benchmark::State& state) {
  Canvas canvas;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    for (int x = 0; x < Width; x += 1) {
      DrawLine(Width / 2, Height / 2 + 1, x, 0, x);
      DrawLine(Width / 2, Height / 2 + 1, x, Height - 1, x);
    }
    for (int y = 1; y < Height - 1; ++y) {
      DrawLine(Width / 2 + 1, Height / 2, 0, y, y);
      DrawLine(Width / 2 + 1, Height / 2, Width - 1, y, y);
    }
    benchmark::ClobberMemory();
    pixels += 2 * Width * (Height / 2 + 1) + 2 * (Height - 2) * (Width / 2 + 1);
  }
  state.SetBytesProcessed(pixels);
}
BENCHMARK(BM_DrawLineFan);

void BM_MemcpyLineFanPixels(benchmark::State& state) {
  CopyReference(state, std::size_t{2} * Width * (Height / 2 + 1) +
                           std::size_t{2} * (Height - 2) * (Width / 2 + 1));
}
BENCHMARK(BM_MemcpyLineFanPixels);

// 256 searches, as RemapPixels makes for a full picture colour table; each
// reads the 1 KiB of Graphics.paletteEntries.
void BM_NearestColour256(benchmark::State& state) {
  auto entries = Palette332();
  Graphics.paletteEntries = entries.data();
  for (auto _ : state) {
    int sum = 0;
    for (std::uint32_t c = 0; c < 256; ++c) sum += NearestColour(c * 0x010305u);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 256 * 1024));
  Graphics.paletteEntries = nullptr;
}
BENCHMARK(BM_NearestColour256);

void BM_MemcpyNearestColourBytes(benchmark::State& state) {
  CopyReference(state, 256 * 1024);
}
BENCHMARK(BM_MemcpyNearestColourBytes);

// A full-screen direct present into the device's video memory.
void BM_DirectPresentFullScreen(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  platform::DeviceConfig config;
  config.depth = depth;
  config.videoAddress = platform::kVideoAtCandidate;
  platform::Device device{config};
  SetupGraphics(Width, Height, nullptr);
  if (Graphics.screen.outputMode != OUTPUT_DIRECT || Graphics.backBuffer == nullptr) {
    state.SkipWithError("no direct output on this device");
    ShutdownGraphics();
    return;
  }
  for (std::size_t i = 0; i < FrameBytes; ++i)
    Graphics.backBuffer->bits[i] = static_cast<std::uint8_t>(i);
  AppActive = 1;
  for (auto _ : state) {
    Present(nullptr, 0, 0, Width, Height);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes * depth / 8));
  AppActive = 0;
  ShutdownGraphics();
  Graphics.screen.videoMemory = nullptr;
}
BENCHMARK(BM_DirectPresentFullScreen)->Arg(8)->Arg(4)->Arg(2);

void BM_MemcpyVideoFrame(benchmark::State& state) {
  CopyReference(state, FrameBytes * static_cast<std::size_t>(state.range(0)) / 8);
}
BENCHMARK(BM_MemcpyVideoFrame)->Arg(8)->Arg(4)->Arg(2);

// Detection when no address answers: every candidate and all 41,455 scanned
// addresses are asked about.
void BM_DetectOutputWorstCase(benchmark::State& state) {
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoHidden;
  platform::Device device{config};
  for (auto _ : state) {
    Graphics.screen.videoMemory = nullptr;
    benchmark::DoNotOptimize(DetectOutput());
  }
  state.counters["probes"] = 7 + 41455;
}
BENCHMARK(BM_DetectOutputWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
