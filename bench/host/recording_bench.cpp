// What a video recording costs the emulator for each frame: the screen's
// 0x00RRGGBB pixels turned into the yuv420p that goes down ffmpeg's pipe.
// At 60 frames a second, 15 times faster than real time leaves about 1.1 ms
// a frame for everything; the memcpy of one 8-bit frame is the reference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "copy_reference.h"
#include "host/outputs/yuv_frame.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 240;

BENCHMARK(BM_MemcpyFrame);

void ToYuv420Frame(benchmark::State& state) {
  std::vector<std::uint32_t> screen(kWidth * kHeight);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    screen[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  }
  std::vector<std::uint8_t> out(host::Yuv420Size(kWidth, kHeight));
  for (auto _ : state) {
    host::ToYuv420(screen.data(), kWidth, kHeight, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ToYuv420Frame);

}  // namespace
