// Host time the virtual-clock device spends on one frame of a GDI render
// loop (GetDC, BitBlt of a whole 640x240 back buffer, ReleaseDC, wait for
// the next tick), against a memcpy of one 8-bit frame (153600 bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "copy_reference.h"
#include "palette_332.h"
#include "platform/device.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 240;

BENCHMARK(BM_MemcpyFrame);

void VirtualFrame(benchmark::State& state) {
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  config.depth = static_cast<int>(state.range(0));
  platform::Device device{config};
  std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader = {40, kWidth, kHeight, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) info->bmiColors[i] = Palette332Quad(i);
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC back = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  SelectObject(back, bitmap);
  for (int i = 0; i < kWidth * kHeight; ++i)
    static_cast<std::uint8_t*>(bits)[i] = static_cast<std::uint8_t>(i * 7);
  for (auto _ : state) {
    HDC dc = GetDC(nullptr);
    BitBlt(dc, 0, 0, kWidth, kHeight, back, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, dc);
    DWORD tick = GetTickCount();
    while (GetTickCount() == tick) {
    }
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
  DeleteDC(back);
  DeleteObject(bitmap);
}
BENCHMARK(VirtualFrame)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->ArgName("bpp");

}  // namespace
