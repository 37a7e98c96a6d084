#include "assets/font.h"

#include <gtest/gtest.h>

#include "asset_device.h"
#include "files/little_endian.h"
#include "sample_pictures.h"

namespace {

class FontTest : public AssetDeviceTest {
 protected:
  ~FontTest() override { SelectFont(nullptr); }

  // A 224x129 glyph sheet: background file value 0 except a mark in the
  // cell of code 65 ('A').
  static Bytes Sheet() {
    lzhuf::SampleBmp bmp;
    bmp.width = 224;
    bmp.height = 129;
    bmp.colourTable = ColourTable(256);
    bmp.rows.assign(224 * 129, 0);
    bmp.rows[(128 - 4 * 16 - 5) * 224 + 14 + 3] = 9;  // code 65: cell row 4, column 1
    return lzhuf::BuildBmp(bmp);
  }

  // Header values: cell height, cell width, then one advance per code.
  static Bytes Header(std::int16_t height, std::int16_t width, int (*advance)(int code)) {
    Bytes bytes;
    auto put = [&](int v) { files::Put16(bytes, static_cast<std::uint32_t>(v)); };
    put(height);
    put(width);
    for (int c = 0; c < 256; ++c) put(advance(c));
    return bytes;
  }
  static int Thirteen(int) { return 13; }
};

TEST_F(FontTest, LoadTakesCellSizeAndAdvancesOfCodesBelow127) {
  AddPicture(1, Sheet());
  AddResource("FONTHDR", 1, Header(16, 14, [](int c) { return c % 11 + 2; }));
  AddPicture(2, Sheet());
  AddResource("FONTHDR", 2, Header(-3, -14, Thirteen));  // values are signed
  Boot();
  Font* font = LoadFont(nullptr, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->cellHeight, 16);
  EXPECT_EQ(font->cellWidth, 14);
  for (int c = 0; c < 127; ++c) EXPECT_EQ(font->advance[c], c % 11 + 2) << c;
  EXPECT_EQ(font->advance[127], 0);
  ASSERT_NE(font->sheet, nullptr);
  EXPECT_EQ(font->sheet->key, GetSurfacePixel(font->sheet, 0, 0));
  EXPECT_EQ(font->sheet->key, PaletteIndexOf(0));
  EXPECT_NE(GetSurfacePixel(font->sheet, 14 + 3, 4 * 16 + 5), font->sheet->key);
  Font* negative = LoadFont(nullptr, 2);
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->cellHeight, -3);
  EXPECT_EQ(negative->cellWidth, -14);
  FreeFont(font);
  FreeFont(negative);
  EXPECT_EQ(LiveBlocks(), 0);
}

TEST_F(FontTest, TextWidthIsTheWidestLine) {
  AddPicture(1, Sheet());
  AddResource("FONTHDR", 1, Header(16, 14, Thirteen));
  Boot();
  EXPECT_EQ(TextWidth("Hello"), 0);  // no current font yet
  Font* font = LoadFont(nullptr, 1);
  ASSERT_NE(font, nullptr);
  SelectFont(font);
  const std::pair<const char*, int> cases[] = {
      {"Hello", 65},
      {"123456789\nabcdefghijkl", 156},
      {"abcdefghijkl\n123456789", 156},
      {"abc\n", 39},
      {"", 0},
      {"\n\n\n", 0},
      {"a\x7f"
       "b",
       26},
      {"\x80\xC8\xFF", 0},
      {"a\xE9t\xE9", 26},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(TextWidth(text), width) << text;
  FreeFont(nullptr);  // the current one
  EXPECT_EQ(LiveBlocks(), 0);
}

TEST_F(FontTest, SelectReturnsThePreviousFont) {
  Font a{}, b{};
  SelectFont(nullptr);
  EXPECT_EQ(SelectFont(&a), nullptr);
  EXPECT_EQ(CurrentFont, &a);
  EXPECT_EQ(SelectFont(&b), &a);
  EXPECT_EQ(SelectFont(nullptr), &b);
}

TEST_F(FontTest, MissingPartsGiveNoneAndReleaseTheRest) {
  AddPicture(1, Sheet());                               // a sheet without a header
  AddResource("FONTHDR", 2, Header(16, 14, Thirteen));  // a header without a sheet
  AddPicture(3, Sheet());
  AddResource("FONTHDR", 3, Bytes(257, 1));  // too short for the values read
  Boot();
  for (int id : {1, 2, 3, 4}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LoadFont(nullptr, id), nullptr);
    EXPECT_EQ(LiveBlocks(), 0);
    EXPECT_EQ(Calls("CreateDIBSection"), Calls("DeleteObject"));
  }
  FreeFont(nullptr);  // no font at all: nothing to do
}

}  // namespace
