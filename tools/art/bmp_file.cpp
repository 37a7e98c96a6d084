/*
 * EncodeBmp writes the 14-byte file header, then the info header through PutInfoHeader, then the
 * colour table through PutColourTable, then the pixel rows bottom-up, each row padded to Stride
 * bytes. DecodeBmp checks every header field and offset it relies on before touching pixels. It
 * then reads the table back into 0xRRGGBB words and flips the rows into the top-down IndexedImage.
 * Both use Stride, so rows written by one line up with rows read by the other.
 */
#include "bmp_file.h"

#include "files/little_endian.h"

namespace art {
namespace {

using files::Get16;
using files::Get32;
using files::Put16;
using files::Put32;

std::size_t Stride(int width) {
  // Rounds the width up to a multiple of 4 bytes, so a width of 13 gives 16.
  return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
}

}  // namespace

void PutInfoHeader(std::vector<std::uint8_t>& out, const InfoHeader& header) {
  // The info header's own size, which DecodeBmp requires to be exactly 40.
  Put32(out, 40);
  Put32(out, header.width);
  Put32(out, header.rows);
  Put16(out, 1);  // planes
  Put16(out, 8);  // bits per pixel
  Put32(out, 0);  // uncompressed
  Put32(out, header.imageBytes);
  Put32(out, header.pixelsPerMetre);
  Put32(out, header.pixelsPerMetre);
  Put32(out, header.coloursUsed);
  Put32(out, 0);  // every colour matters
}

void PutColourTable(std::vector<std::uint8_t>& out, std::span<const std::uint32_t> colours) {
  // Blue, green, red and a zero byte: the 0xRRGGBB word, little-endian.
  for (std::uint32_t c : colours) Put32(out, c & 0xFFFFFF);
}

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image) {
  const std::size_t stride = Stride(image.width);
  const std::uint32_t tableBytes = static_cast<std::uint32_t>(image.colours.size() * 4);
  // The pixels start after the 14-byte file header, the 40-byte info header and the table. With
  // 256 colours that is offset 1078.
  const std::uint32_t pixelOffset = 14 + 40 + tableBytes;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * image.height);

  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  // Total file size, followed by a reserved zero word and then the pixel offset.
  Put32(out, pixelOffset + pixelBytes);
  Put32(out, 0);
  Put32(out, pixelOffset);

  // Without storeColourCount the field is written as 0, and readers then take the table as 256
  // entries.
  const std::uint32_t used =
      image.storeColourCount ? static_cast<std::uint32_t>(image.colours.size()) : 0;
  PutInfoHeader(out, {static_cast<std::uint32_t>(image.width),
                      static_cast<std::uint32_t>(image.height), pixelBytes, 2835, used});
  PutColourTable(out, image.colours);
  // Rows go out bottom-up: the last image row is written first.
  for (int y = image.height - 1; y >= 0; --y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    out.insert(out.end(), row, row + image.width);
    // Each row is padded with zero bytes up to the stride.
    out.resize(out.size() + stride - static_cast<std::size_t>(image.width), 0);
  }
  return out;
}

std::optional<IndexedImage> DecodeBmp(std::span<const std::uint8_t> bytes, std::string* error) {
  // Fills the optional error text and gives back nullopt for every rejection.
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::nullopt;
  };
  // 54 bytes is the file header plus the info header, the minimum that can be read safely.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return fail("not a BMP file");
  if (Get32(bytes, 14) != 40) return fail("info header is not 40 bytes");
  // The width and height are read as signed values. A negative height, which marks top-down rows,
  // fails the next check.
  const auto width = static_cast<std::int32_t>(Get32(bytes, 18));
  const auto height = static_cast<std::int32_t>(Get32(bytes, 22));
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    return fail("width or height out of range (top-down rows are not accepted)");
  }
  if (Get16(bytes, 28) != 8) return fail("not 8 bits per pixel");
  if (Get32(bytes, 30) != 0) return fail("compressed pixel rows");
  const std::uint32_t used = Get32(bytes, 46);
  if (used > 256) return fail("more than 256 colours");
  // A count of 0 means a full table of 256 entries. With `used` at most 256, every byte value can
  // be checked against `colours`.
  const std::size_t colours = used == 0 ? 256 : used;
  const std::size_t stride = Stride(width);
  const std::size_t tableEnd = 54 + colours * 4;
  if (bytes.size() < tableEnd) return fail("file is shorter than its colour table");
  // The rows start where the file header says, which may leave a gap after
  // the colour table; never inside the headers or the table.
  const std::size_t pixelStart = Get32(bytes, 10);
  if (pixelStart < tableEnd) return fail("pixel offset lies inside the headers");
  if (pixelStart > bytes.size()) return fail("pixel offset lies past the end of the file");
  // pixelStart is at most the size here, so the subtraction cannot wrap.
  if (bytes.size() - pixelStart < stride * static_cast<std::size_t>(height)) {
    return fail("file is shorter than its pixel rows");
  }

  IndexedImage image;
  image.width = width;
  image.height = height;
  image.storeColourCount = used != 0;
  for (std::size_t i = 0; i < colours; ++i) {
    const std::size_t at = 54 + i * 4;
    // Table entries are stored blue, green, red, reserved; this reassembles them as 0xRRGGBB.
    image.colours.push_back(static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                            static_cast<std::uint32_t>(bytes[at + 1]) << 8 | bytes[at]);
  }
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // File row height - 1 - y holds image row y, because the file stores rows bottom-up.
    const std::size_t from = pixelStart + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t p = bytes[from + static_cast<std::size_t>(x)];
      // Rejecting indices past the table keeps every later colour lookup on this image in range.
      if (p >= colours) return fail("pixel value beyond the colour table");
      image.at(x, y) = p;
    }
  }
  return image;
}

}  // namespace art
