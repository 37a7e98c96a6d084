#include "host/outputs/yuv_frame.h"

namespace host {
namespace {

// BT.601 studio range in 16-bit fixed point: Y = 16 + (kYr R + kYg G +
// kYb B) / 65536, U and V likewise around 128. Each row of U and V sums to
// zero, so a grey has U = V = 128 exactly.
constexpr int kShift = 16;
constexpr int kHalf = 1 << (kShift - 1);
constexpr int kYr = 16829, kYg = 33039, kYb = 6416;
constexpr int kUr = -9714, kUg = -19070, kUb = 28784;
constexpr int kVr = 28784, kVg = -24103, kVb = -4681;

int Red(std::uint32_t p) {
  return static_cast<int>(p >> 16 & 0xFF);
}
int Green(std::uint32_t p) {
  return static_cast<int>(p >> 8 & 0xFF);
}
int Blue(std::uint32_t p) {
  return static_cast<int>(p & 0xFF);
}

std::uint8_t Luma(std::uint32_t p) {
  return static_cast<std::uint8_t>(
      16 + ((kYr * Red(p) + kYg * Green(p) + kYb * Blue(p) + kHalf) >> kShift));
}

// r, g, b: the sums of four pixels. The offset keeps the shifted value
// positive, so the shift rounds the same way for every sign.
std::uint8_t Chroma(int kr, int kg, int kb, int r, int g, int b) {
  constexpr int kOffset = 128 << (kShift + 2);
  return static_cast<std::uint8_t>((kr * r + kg * g + kb * b + kOffset + (kHalf << 2)) >>
                                   (kShift + 2));
}

// The row loops are built for the baseline CPU and for two newer vector
// sets, picked when the program starts: the 32-bit multiplies of the
// baseline's vectors are too slow to be worth using, and a recording turns
// every refresh into a frame.
#if DZ_ROW_CLONES
#define DZ_ROW_LOOP __attribute__((target_clones("default", "sse4.1", "avx2")))
#else
#define DZ_ROW_LOOP
#endif

// One row of Y. The compiler may keep several pixels in flight: nothing
// written aliases what is read.
DZ_ROW_LOOP void LumaRow(const std::uint32_t* __restrict rgb, int width,
                         std::uint8_t* __restrict out) {
  for (int x = 0; x < width; ++x) out[x] = Luma(rgb[x]);
}

// One row of U and V from two rows of pixels, for the even pairs.
DZ_ROW_LOOP void ChromaRow(const std::uint32_t* __restrict top,
                           const std::uint32_t* __restrict bottom, int pairs,
                           std::uint8_t* __restrict u, std::uint8_t* __restrict v) {
  for (int cx = 0; cx < pairs; ++cx) {
    const std::uint32_t a = top[2 * cx], b = top[2 * cx + 1], c = bottom[2 * cx],
                        d = bottom[2 * cx + 1];
    const int r = Red(a) + Red(b) + Red(c) + Red(d);
    const int g = Green(a) + Green(b) + Green(c) + Green(d);
    const int bl = Blue(a) + Blue(b) + Blue(c) + Blue(d);
    u[cx] = Chroma(kUr, kUg, kUb, r, g, bl);
    v[cx] = Chroma(kVr, kVg, kVb, r, g, bl);
  }
}

}  // namespace

std::size_t Yuv420Size(int width, int height) {
  const std::size_t luma = static_cast<std::size_t>(width) * height;
  const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
  return luma + 2 * chroma;
}

void ToYuv420(const std::uint32_t* rgb, int width, int height, std::uint8_t* out) {
  const int chromaWidth = (width + 1) / 2;
  std::uint8_t* u = out + static_cast<std::size_t>(width) * height;
  std::uint8_t* v = u + static_cast<std::size_t>(chromaWidth) * ((height + 1) / 2);
  for (int y = 0; y < height; y += 2) {
    const std::uint32_t* top = rgb + static_cast<std::size_t>(y) * width;
    const std::uint32_t* bottom = y + 1 < height ? top + width : top;
    LumaRow(top, width, out + static_cast<std::size_t>(y) * width);
    if (y + 1 < height) LumaRow(bottom, width, out + static_cast<std::size_t>(y + 1) * width);
    ChromaRow(top, bottom, width / 2, u, v);
    if (width % 2 != 0) {
      const std::uint32_t p = top[width - 1], q = bottom[width - 1];
      const int r = 2 * (Red(p) + Red(q)), g = 2 * (Green(p) + Green(q)),
                b = 2 * (Blue(p) + Blue(q));
      u[chromaWidth - 1] = Chroma(kUr, kUg, kUb, r, g, b);
      v[chromaWidth - 1] = Chroma(kVr, kVg, kVb, r, g, b);
    }
    u += chromaWidth;
    v += chromaWidth;
  }
}

}  // namespace host
