#include <cstring>

#include "platform/resources/icon_store.h"

namespace platform::detail {
namespace {

std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

int PickGroupEntry(const std::uint8_t* group, std::size_t size, int width) {
  if (group == nullptr || size < 6 || Read16(group + 2) != 1) return -1;
  int count = Read16(group + 4);
  if (size < 6 + static_cast<std::size_t>(count) * 14) return -1;
  int best = -1, bestGap = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = group + 6 + i * 14;
    int w = e[0] == 0 ? 256 : e[0];
    int gap = w > width ? w - width : width - w;
    if (gap < bestGap) {
      bestGap = gap;
      best = Read16(e + 12);
    }
  }
  return best;
}

std::optional<Icon> DecodeIconImage(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 40 || Read32(data) < 40) return std::nullopt;
  std::uint32_t headerSize = Read32(data);
  auto width = static_cast<std::int32_t>(Read32(data + 4));
  auto doubled = static_cast<std::int32_t>(Read32(data + 8));
  int bits = Read16(data + 14);
  std::uint32_t compression = Read32(data + 16);
  std::uint32_t used = Read32(data + 32);
  if (width <= 0 || width > 256 || doubled <= 0 || doubled % 2 != 0 || doubled / 2 > 256 ||
      compression != 0 || headerSize > size) {
    return std::nullopt;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  int height = doubled / 2;
  std::size_t colours = bits <= 8 ? (used != 0 ? used : (1u << bits)) : 0;
  if (colours > 256) return std::nullopt;
  std::size_t colourRow = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::size_t maskRow = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  std::size_t colourAt = headerSize;
  std::size_t pixelsAt = colourAt + colours * 4;
  std::size_t maskAt = pixelsAt + colourRow * height;
  if (maskAt + maskRow * height > size) return std::nullopt;
  Icon icon;
  icon.width = width;
  icon.height = height;
  icon.argb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    int stored = height - 1 - y;  // rows are stored bottom-up
    const std::uint8_t* row = data + pixelsAt + colourRow * stored;
    const std::uint8_t* mask = data + maskAt + maskRow * stored;
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = 0, alpha = 0xFF;
      if (bits <= 8) {
        int perByte = 8 / bits;
        int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
        if (static_cast<std::size_t>(index) >= colours) index = 0;
        const std::uint8_t* q = data + colourAt + index * 4;
        rgb = (static_cast<std::uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
      } else {
        const std::uint8_t* p = row + x * (bits / 8);
        rgb = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
        if (bits == 32) alpha = p[3];
      }
      if ((mask[x / 8] >> (7 - x % 8)) & 1) alpha = rgb = 0;  // see-through
      icon.argb[static_cast<std::size_t>(y) * width + x] = (alpha << 24) | rgb;
    }
  }
  return icon;
}

}  // namespace platform::detail
