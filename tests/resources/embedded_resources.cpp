/*
 * Finds resources in the program's embedded table by type string and numeric id, and turns them
 * into what the resource tests compare. LoadPicture takes an LZBITMAP stream, reads the decoded
 * size from its first 32-bit word, runs the program's LZHUF decoder into a buffer of that size,
 * and parses the result as a BMP file into an indexed image. DeviceIndex maps a colour-table entry
 * to its nearest entry in the 3-3-2 device palette, which is how tests judge what a loaded picture
 * shows.
 */
#include "embedded_resources.h"

#include <gtest/gtest.h>

#include "assets/lzhuf.h"
#include "bmp_file.h"
#include "files/little_endian.h"
#include "palette_332.h"
#include "program_resources.h"

namespace resources_test {

// Linear scan that returns the first entry matching both type and id; the span views the table's
// own bytes.
std::optional<std::span<const std::uint8_t>> Find(const std::string& type, int id) {
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    if (r.type == type && r.id == id) return std::span<const std::uint8_t>(r.data, r.size);
  }
  return std::nullopt;
}

std::optional<Picture> LoadPicture(int id) {
  const auto stream = Find("LZBITMAP", id);
  // A stream shorter than 4 bytes cannot hold the size word, so it fails the same way as a missing
  // resource.
  if (!stream || stream->size() < 4) {
    ADD_FAILURE() << "no LZBITMAP " << id;
    return std::nullopt;
  }
  Picture picture;
  picture.sizeWord = files::Get32(*stream, 0);
  picture.file.resize(picture.sizeWord);
  // The whole stream, size word included, goes to the decoder, and output is capped at sizeWord
  // bytes.
  const std::uint32_t produced =
      LzhufDecode(stream->data(), static_cast<std::uint32_t>(stream->size()), picture.file.data(),
                  picture.sizeWord);
  // A short decode fails the test but still goes on to the BMP parse, so its error is reported as
  // well.
  EXPECT_GE(produced, picture.sizeWord) << "LZBITMAP " << id << " decodes short";
  std::string error;
  auto image = art::DecodeBmp(picture.file, &error);
  if (!image) {
    ADD_FAILURE() << "LZBITMAP " << id << ": " << error;
    return std::nullopt;
  }
  picture.image = std::move(*image);
  return picture;
}

int DeviceIndex(std::uint32_t colour) {
  const int r = static_cast<int>(colour >> 16 & 0xFF), g = static_cast<int>(colour >> 8 & 0xFF),
            b = static_cast<int>(colour & 0xFF);
  // 0x30000 (196608) is above the largest possible distance, 3 * 255 * 255 = 195075, so index 0 is
  // always a candidate. The strict comparison below keeps the lowest index on a tie.
  int best = 0x30000, result = 0;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY e = Palette332Entry(i);
    const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
    // Squared Euclidean distance in RGB, with each channel difference in -255..255.
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

}  // namespace resources_test
