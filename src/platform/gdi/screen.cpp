#include "platform/gdi/screen.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/gdi/system_palette.h"
#include "platform/gdi/video_memory.h"
#include "platform/kernel/work_meter.h"

namespace platform::detail {
namespace {

int Luminance(COLORREF c) {
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100;
}

int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

}  // namespace

void InitScreen(DeviceState& state) {
  Screen& s = state.gdi.screen;
  const DeviceConfig& c = state.config;
  if (c.depth != 2 && c.depth != 4 && c.depth != 8 && c.depth != 16) {
    throw std::invalid_argument("screen depth must be 2, 4, 8 or 16");
  }
  if (c.width <= 0 || c.height <= 0 || (c.width * c.depth) % 8 != 0) {
    throw std::invalid_argument("bad screen size");
  }
  s.width = c.width;
  s.height = c.height;
  s.depth = c.depth;
  s.rowBytes = c.width * c.depth / 8;
  s.bytes = static_cast<std::size_t>(s.rowBytes) * s.height;
  std::size_t page = VideoPageBytes();
  s.mappedBytes = (s.bytes + page - 1) / page * page;
  MapVideoMemory(s, c.videoAddress, c.videoAddress != kVideoHidden ? c.videoMirrorAddress : 0);
  s.fixedAddress = c.videoAddress != kVideoHidden;
  s.systemPalette = DefaultSystemPalette();
  s.paletteVersion = 1;
  FillScreenValue(s, 0, 0, s.width, s.height, ColourToScreen(s, RGB(0, 128, 128)));
  SetVideoRanges(s.memory, s.mirror, s.bytes);
}

void ReleaseScreen(DeviceState& state) {
  SetVideoRanges(nullptr, nullptr, 0);
  UnmapVideoMemory(state.gdi.screen);
}

std::uint32_t ReadScreenValue(const Screen& s, int x, int y) {
  const std::uint8_t* row = s.memory + static_cast<std::size_t>(y) * s.rowBytes;
  switch (s.depth) {
    case 2:
      return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8:
      return row[x];
    default:
      return row[2 * x] | (row[2 * x + 1] << 8);
  }
}

void WriteScreenValue(Screen& s, int x, int y, std::uint32_t v) {
  std::uint8_t* row = s.memory + static_cast<std::size_t>(y) * s.rowBytes;
  switch (s.depth) {
    case 2: {
      int shift = 6 - 2 * (x & 3);
      std::uint8_t& b = row[x >> 2];
      b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((v & 3) << shift));
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      std::uint8_t& b = row[x >> 1];
      b = static_cast<std::uint8_t>((b & ~(15 << shift)) | ((v & 15) << shift));
      break;
    }
    case 8:
      row[x] = static_cast<std::uint8_t>(v);
      break;
    default:
      row[2 * x] = static_cast<std::uint8_t>(v);
      row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      break;
  }
}

void FillScreenValue(Screen& s, int x, int y, int width, int height, std::uint32_t v) {
  for (int row = y; row < y + height; ++row) {
    if (s.depth == 8) {
      std::memset(s.memory + static_cast<std::size_t>(row) * s.rowBytes + x, static_cast<int>(v),
                  static_cast<std::size_t>(width));
      continue;
    }
    for (int col = x; col < x + width; ++col) WriteScreenValue(s, col, row, v);
  }
}

std::uint32_t ColourToScreen(const Screen& s, COLORREF c) {
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (s.depth) {
    case 2:
      return static_cast<std::uint32_t>(Luminance(c) * 3 / 255);
    case 4:
      return static_cast<std::uint32_t>(Luminance(c) >> 4);
    case 8:
      return static_cast<std::uint32_t>(NearestEntry(s.systemPalette.data(), 256, c));
    default:
      return static_cast<std::uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  }
}

COLORREF ScreenToColour(const Screen& s, std::uint32_t v) {
  switch (s.depth) {
    case 2: {
      int grey = static_cast<int>(v) * 85;
      return RGB(grey, grey, grey);
    }
    case 4: {
      int grey = static_cast<int>(v) * 17;
      return RGB(grey, grey, grey);
    }
    case 8: {
      const PALETTEENTRY& e = s.systemPalette[v & 0xFF];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    default: {
      int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
      return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
  }
}

std::uint32_t ColourToRgb(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

namespace {

struct Channels {
  int red, green, blue;
};

Channels ChannelsOf(const PALETTEENTRY& e) {
  return {e.peRed, e.peGreen, e.peBlue};
}

Channels ChannelsOf(const RGBQUAD& q) {
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// The first of the entries nearest to c; an exact match ends the search.
template <typename Entry>
int Nearest(const Entry* entries, int count, COLORREF c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const Channels e = ChannelsOf(entries[i]);
    const int d = Distance(e.red, e.green, e.blue, r, g, b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

int NearestEntry(const PALETTEENTRY* entries, int count, COLORREF c) {
  return Nearest(entries, count, c);
}

int NearestQuad(const RGBQUAD* entries, int count, COLORREF c) {
  return Nearest(entries, count, c);
}

void ScreenToRgb(const Screen& s, std::vector<std::uint32_t>& out) {
  out.resize(static_cast<std::size_t>(s.width) * s.height);
  std::uint32_t lookup[256];
  int entries = s.depth == 16 ? 0 : (1 << s.depth);
  for (int v = 0; v < entries; ++v) lookup[v] = ColourToRgb(ScreenToColour(s, v));
  std::uint32_t* dst = out.data();
  for (int y = 0; y < s.height; ++y) {
    const std::uint8_t* row = s.memory + static_cast<std::size_t>(y) * s.rowBytes;
    if (s.depth == 8) {
      for (int x = 0; x < s.width; ++x) *dst++ = lookup[row[x]];
    } else if (s.depth == 16) {
      for (int x = 0; x < s.width; ++x) {
        *dst++ = ColourToRgb(ScreenToColour(s, row[2 * x] | (row[2 * x + 1] << 8)));
      }
    } else {
      for (int x = 0; x < s.width; ++x) *dst++ = lookup[ReadScreenValue(s, x, y)];
    }
  }
}

}  // namespace platform::detail
