// The program's own pictures and font, as the resource compiler embeds
// them, against what the loaders and the scenes expect of them.
#include <gtest/gtest.h>

#include <cstring>

#include "asset_device.h"
#include "assets/font.h"
#include "assets/lzhuf.h"
#include "assets/picture.h"
#include "files/little_endian.h"
#include "lzhuf_reference.h"
#include "program_resources.h"

namespace {

// Searches the embedded table linearly for a matching id and type name, and gives nullptr when no
// entry matches.
const platform::EmbeddedResource* Find(const char* type, int id) {
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.entries[i].id == id && std::strcmp(table.entries[i].type, type) == 0) {
      return &table.entries[i];
    }
  }
  return nullptr;
}

struct ExpectedPicture {
  int id, width, height, colours;
};

constexpr ExpectedPicture kPictures[] = {
    {1, 224, 129, 256},   {100, 80, 240, 256},  {1000, 640, 240, 256}, {1001, 640, 240, 89},
    {1002, 640, 240, 36}, {1003, 640, 240, 47}, {1004, 640, 240, 126}, {1005, 640, 240, 52},
    {1006, 640, 240, 76}, {2000, 160, 42, 256}, {2001, 720, 30, 256},  {2002, 200, 200, 256},
    {2003, 13, 13, 256},
};

TEST(ProgramPictures, StreamsDecodeToWholePictureFiles) {
  lzhuf::ReferenceWindow window;
  for (const ExpectedPicture& e : kPictures) {
    SCOPED_TRACE(e.id);
    const platform::EmbeddedResource* r = Find("LZBITMAP", e.id);
    ASSERT_NE(r, nullptr);
    // The stream's first four bytes hold the decoded file size, which sets the size of both
    // buffers.
    const std::uint32_t size = files::Get32({r->data, r->size}, 0);
    std::vector<std::uint8_t> file(size), expected(size);
    EXPECT_EQ(LzhufDecode(r->data, static_cast<std::uint32_t>(r->size), file.data(), size), size);
    lzhuf::DecodeReference({r->data, r->size}, expected, window);
    EXPECT_EQ(file, expected);
    const std::uint32_t stride = (e.width + 3) & ~3;
    // The file stores 0 as the colour count for 256-colour pictures and the real count otherwise:
    // 89 colours stores 89.
    const std::uint32_t stored = e.colours == 256 ? 0 : e.colours;
    // These are the standard BMP offsets: 14 holds the info header size, 18 and 22 the width and
    // height, 28 the bits per pixel, and 46 the colour count.
    EXPECT_EQ(files::Get32(file, 14), 40u);
    EXPECT_EQ(files::Get32(file, 18), static_cast<std::uint32_t>(e.width));
    EXPECT_EQ(files::Get32(file, 22), static_cast<std::uint32_t>(e.height));
    EXPECT_EQ(file[28], 8);
    EXPECT_EQ(files::Get32(file, 46), stored);
    // File size = 54 header bytes + 4 per colour + padded rows. For example, 13x13 with 256
    // colours gives 54 + 1024 + 16 * 13 = 1286.
    EXPECT_EQ(size, 54 + 4 * e.colours + stride * e.height);
  }
}

class ProgramAssetsTest : public AssetDeviceTest {
 protected:
  void SetUp() override {
    const platform::ResourceTable table = ProgramResources();
    for (std::size_t i = 0; i < table.count; ++i) {
      const platform::EmbeddedResource& r = table.entries[i];
      // Copies every embedded resource into the fake device before Boot, so the loads see exactly
      // what the program carries.
      AddResource(r.type, r.id, Bytes(r.data, r.data + r.size));
    }
    Boot();
  }
  // Clears the current font so the next test starts with none selected.
  ~ProgramAssetsTest() override { SelectFont(nullptr); }
};

TEST_F(ProgramAssetsTest, EveryPictureLoads) {
  for (const ExpectedPicture& e : kPictures) {
    SCOPED_TRACE(e.id);
    Surface* surface = LoadPicture(nullptr, e.id);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, e.width);
    EXPECT_EQ(surface->height, e.height);
    FreeSurface(surface);
  }
  EXPECT_EQ(LiveBlocks(), 0);
}

TEST_F(ProgramAssetsTest, FontMeasuresAndItsFirstTwoCellRowsAreEmpty) {
  Font* font = LoadFont(nullptr, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->cellWidth, 14);
  EXPECT_EQ(font->cellHeight, 16);
  SelectFont(font);
  EXPECT_EQ(TextWidth("Hello"), 65);
  EXPECT_EQ(TextWidth("123456789\nabcdefghijkl"), 156);
  EXPECT_EQ(font->sheet->key, GetSurfacePixel(font->sheet, 0, 0));
  int ink = 0;
  // Sixteen cells per row means the first two cell rows hold codes 0 to 31, which must show only
  // the key colour.
  for (int y = 0; y < 2 * font->cellHeight; ++y) {
    for (int x = 0; x < 16 * font->cellWidth; ++x) {
      ink += GetSurfacePixel(font->sheet, x, y) != font->sheet->key;
    }
  }
  EXPECT_EQ(ink, 0);
  FreeFont(font);
}

}  // namespace
