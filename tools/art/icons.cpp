/*
 * Paints the bee at 32 and 16 pixels, reduces each to the device palette with kSpriteKey marking
 * transparency, and encodes each as an icon image resource. EncodeIconImage writes the header with
 * doubled height, the colour table padded to 256 entries, the colour rows bottom-up, then the
 * 1-bit mask rows bottom-up. MakeIcons then builds the group directory from the finished images,
 * so the images must exist before the group records their byte lengths and ids.
 */
#include "icons.h"

#include "files/little_endian.h"

#include "bee.h"
#include "bmp_file.h"
#include "canvas.h"
#include "pictures.h"
#include "quantize.h"
#include "sprite_outline.h"

namespace art {
namespace {

using files::Put16;
using files::Put32;

IndexedImage PaintBeeIcon(int size) {
  Canvas canvas(size, size);
  const double scale = size / kBeeHeight;
  PaintSprite(canvas, 0, 0, size, size, scale, [&](double x, double y, Rgb* c, bool* hit) {
    // Centre the 40-unit-wide bee in the square.
    BeeShape(0.55)(x - (kBeeHeight - kBeeWidth) / 2, y, c, hit);
  });
  AddOutline(canvas, Hex(0x201410));
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.2, .keyIndex = kSpriteKey});
}

}  // namespace

std::vector<std::uint8_t> EncodeIconImage(const IndexedImage& image, int keyIndex) {
  const auto w = static_cast<std::uint32_t>(image.width);
  const auto h = static_cast<std::uint32_t>(image.height);
  // Colour rows are one byte per pixel, rounded up to a multiple of 4 bytes: width 10 gives 12,
  // and widths 16 and 32 stay as they are.
  const std::uint32_t colourStride = (w + 3) & ~3u;
  // Mask rows are one bit per pixel, rounded up to whole 32-bit words: widths 16 and 32 both give
  // 4 bytes.
  const std::uint32_t maskStride = (w + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  // Colour rows and mask rows together.
  PutInfoHeader(out, {w, h * 2, (colourStride + maskStride) * h, 0, 0});
  PutColourTable(out, image.colours);
  // Pads the colour table with zeros to 256 entries after the 40-byte header, whatever the image's
  // own table size.
  out.resize(40 + 256 * 4, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t p = image.at(x, y);
      out.push_back(p == keyIndex ? 0 : p);  // transparent pixels are black
    }
    // Pads each colour row with zeros to the stride.
    out.resize(out.size() + colourStride - w, 0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < image.width; ++x) {
      // A set bit marks a transparent pixel, most significant bit leftmost: x 10 sets bit 0x20 of
      // byte 1.
      if (image.at(x, y) == keyIndex) row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

IconSet MakeIcons() {
  IconSet set;
  set.large = EncodeIconImage(PaintBeeIcon(32), kSpriteKey);
  set.small = EncodeIconImage(PaintBeeIcon(16), kSpriteKey);
  Put16(set.group, 0);  // reserved
  Put16(set.group, 1);  // icons
  // Entry count; it must match the two entries written below.
  Put16(set.group, 2);
  struct Entry {
    int size;
    const std::vector<std::uint8_t>* bytes;
    int id;
  };
  for (const Entry& e :
       {Entry{32, &set.large, kLargeIconId}, Entry{16, &set.small, kSmallIconId}}) {
    set.group.push_back(static_cast<std::uint8_t>(e.size));
    set.group.push_back(static_cast<std::uint8_t>(e.size));
    set.group.push_back(0);  // 0: 256 colours
    // Reserved byte.
    set.group.push_back(0);
    Put16(set.group, 1);  // planes
    Put16(set.group, 8);  // bits per pixel
    // Byte length of the image resource this entry describes.
    Put32(set.group, static_cast<std::uint32_t>(e.bytes->size()));
    // This id must match the resource id the image is stored under.
    Put16(set.group, static_cast<std::uint32_t>(e.id));
  }
  return set;
}

}  // namespace art
