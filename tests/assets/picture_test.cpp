/*
 * Exercises LoadPicture and LoadKeyedPicture on a fake asset device. Pictures are registered with
 * AddPicture or as raw LZBITMAP or "#2" resources, Boot() starts the device, and each load is
 * checked for size, key and the PaletteIndexOf translation of every stored byte. The device counts
 * calls by name and tracks live blocks, so the tests also require every CreateDIBSection to be
 * matched by a DeleteObject and no allocation to stay live. Refused files, missing ids and failed
 * allocations must each give nullptr or a whole picture, with nothing left behind.
 */
#include "assets/picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "asset_device.h"
#include "sample_pictures.h"

namespace {

class PictureTest : public AssetDeviceTest {
 protected:
  // An 8-bit picture whose file value at stored byte i is (i * 7 + seed) %
  // colours; padding bytes included.
  static lzhuf::SampleBmp Picture(int width, int height, int colours, bool zeroMeansAll) {
    lzhuf::SampleBmp bmp;
    bmp.width = width;
    bmp.height = height;
    // The cases set zeroMeansAll only with 256 colours, the count a stored zero stands for, while
    // colourTable still holds every entry.
    bmp.coloursUsed = zeroMeansAll ? 0 : static_cast<std::uint32_t>(colours);
    bmp.colourTable = ColourTable(colours);
    // Rows are padded to a multiple of 4 bytes: width 13 gives a stride of (13 + 3) & ~3 = 16, so
    // 13 rows take 208 bytes.
    bmp.rows.resize(static_cast<std::size_t>((width + 3) & ~3) * height);
    for (std::size_t i = 0; i < bmp.rows.size(); ++i) {
      // The values stay below colours, so each one has a table entry. With 2 colours the bytes run
      // 1, 0, 1, 0, and so on.
      bmp.rows[i] = static_cast<std::uint8_t>((i * 7 + 3) % colours);
    }
    return bmp;
  }

  // A plain bitmap resource: a 40-byte info header, its colour table, rows.
  static Bytes PlainBitmap(const lzhuf::SampleBmp& bmp) {
    const Bytes file = lzhuf::BuildBmp(bmp);
    // Drops the 14-byte file header that BuildBmp writes first, so the info header comes first.
    return Bytes(file.begin() + 14, file.end());
  }

  // Every stored byte, padding included, is the translation of the file's.
  static void ExpectTranslated(const Surface* surface, const lzhuf::SampleBmp& bmp) {
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, bmp.width);
    EXPECT_EQ(surface->height, bmp.height);
    // A plain load sets no transparent key.
    EXPECT_EQ(surface->key, NoKey);
    int wrong = 0;
    for (std::size_t i = 0; i < bmp.rows.size(); ++i) {
      // Comparing in stored order, padding included, shows that the surface keeps the file's
      // bottom-up row order and stride.
      wrong += surface->bits[i] != PaletteIndexOf(bmp.rows[i]);
    }
    EXPECT_EQ(wrong, 0);
  }
};

struct PictureCase {
  const char* name;
  int width, height, colours;
  bool zeroMeansAll;  // biClrUsed stored as 0
};

TEST_F(PictureTest, PackedPicturesTranslateEveryStoredByte) {
  const PictureCase cases[] = {
      {"ball-like 13x13, stride 16", 13, 13, 256, true},
      {"89 colours: pixel rows at 410", 640, 240, 89, false},
      {"biClrUsed 0: 256 colours, pixel rows at 1078", 640, 240, 256, true},
      {"one pixel, one colour", 1, 1, 1, false},
      {"odd width, two colours", 5, 3, 2, false},
  };
  int id = 1000;
  std::vector<lzhuf::SampleBmp> pictures;
  for (const PictureCase& c : cases) {
    pictures.push_back(Picture(c.width, c.height, c.colours, c.zeroMeansAll));
    Bytes file = lzhuf::BuildBmp(pictures.back());
    std::memset(&file[10], 0, 4);  // the stored pixel offset is not what the loader uses
    AddPicture(id++, file);
  }
  Boot();
  // The ids restart at 1000, so the second loop meets the pictures in the same order they were
  // added.
  id = 1000;
  for (std::size_t i = 0; i < std::size(cases); ++i, ++id) {
    SCOPED_TRACE(cases[i].name);
    Surface* surface = LoadPicture(nullptr, id);
    ExpectTranslated(surface, pictures[i]);
    FreeSurface(surface);
  }
  EXPECT_EQ(LiveBlocks(), 0);
  EXPECT_EQ(Calls("CreateDIBSection"), Calls("DeleteObject"));
}

TEST_F(PictureTest, KeyedPictureTakesTheTopLeftPixel) {
  lzhuf::SampleBmp bmp = Picture(13, 13, 256, true);
  bmp.rows[12 * 16] = 200;  // the top row comes last: 12 rows of 16 bytes in
  AddPicture(2003, lzhuf::BuildBmp(bmp));
  Boot();
  Surface* ball = LoadKeyedPicture(nullptr, 2003, 0, 0);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->key, PaletteIndexOf(200));
  // Stored byte 192 = 12 * 16 is the top-left pixel, so the key comes from it and the pixel keeps
  // its own translated value.
  EXPECT_EQ(ball->bits[192], PaletteIndexOf(200));
  Surface* other = LoadKeyedPicture(nullptr, 2003, 12, 12);  // bottom-right: stored byte 12
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->key, PaletteIndexOf(bmp.rows[12]));
  FreeSurface(ball);
  FreeSurface(other);
  EXPECT_EQ(LoadKeyedPicture(nullptr, 7, 0, 0), nullptr);
  EXPECT_EQ(LiveBlocks(), 0);
}

TEST_F(PictureTest, TwoLoadsGiveIndependentSurfaces) {
  const lzhuf::SampleBmp bmp = Picture(31, 7, 256, true);
  AddPicture(1001, lzhuf::BuildBmp(bmp));
  Boot();
  Surface* a = LoadPicture(nullptr, 1001);
  Surface* b = LoadPicture(nullptr, 1001);
  ExpectTranslated(a, bmp);
  ExpectTranslated(b, bmp);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  // Each load owns its bits: flipping a's first byte leaves b's unchanged.
  EXPECT_NE(a->bits, b->bits);
  a->bits[0] ^= 0xFF;
  EXPECT_EQ(b->bits[0], PaletteIndexOf(bmp.rows[0]));
  FreeSurface(a);
  FreeSurface(b);
}

// Pictures the loader refuses: none comes back and nothing stays allocated.
TEST_F(PictureTest, RefusedPicturesLeaveNothingBehind) {
  struct Refused {
    const char* name;
    void (*spoil)(lzhuf::SampleBmp& bmp);
    int cut = 0;  // bytes dropped from the end of the file
  };
  const Refused cases[] = {
      {"4 bits per pixel", [](auto& b) { b.bitCount = 4; }},
      {"16 bits per pixel", [](auto& b) { b.bitCount = 16; }},
      {"24 bits per pixel", [](auto& b) { b.bitCount = 24; }},
      {"a 12-byte core header", [](auto& b) { b.headerSize = 12; }},
      {"a 108-byte header", [](auto& b) { b.headerSize = 108; }},
      {"run-length compressed", [](auto& b) { b.compression = 1; }},
      {"257 colours", [](auto& b) { b.coloursUsed = 257; }},
      {"colour count near 2^32", [](auto& b) { b.coloursUsed = 0x40000001; }},
      {"width 0", [](auto& b) { b.width = 0; }},
      {"negative width", [](auto& b) { b.width = -8; }},
      {"height 0", [](auto& b) { b.height = 0; }},
      {"top-down rows", [](auto& b) { b.height = -4; }},
      {"rows wider than the file", [](auto& b) { b.width = 1 << 30; }},
      {"one pixel byte short", [](auto&) {}, 1},
      {"shorter than its header", [](auto&) {}, 54 + 64 + 32 - 40},
  };
  int id = 3000;
  for (const Refused& c : cases) {
    // Each case starts from a valid 8x4 picture with 16 colours and spoils one field or cuts bytes
    // off the end.
    lzhuf::SampleBmp bmp = Picture(8, 4, 16, false);
    c.spoil(bmp);
    Bytes file = lzhuf::BuildBmp(bmp);
    // With a cut of 0 the file stays whole. The last case cuts 110 of 150 bytes (54 header, 64
    // table, 32 pixels), leaving 40, fewer than the 54 header bytes.
    file.resize(file.size() - c.cut);
    AddPicture(id++, file);
  }
  // Streams whose size word is damaged: zero, beyond any picture, or cut off.
  AddResource("LZBITMAP", id++, {0, 0, 0, 0, 0x55});
  AddResource("LZBITMAP", id++, {0, 0, 0x50, 0, 0x55});
  AddResource("LZBITMAP", id++, {0x40, 0});
  AddResource("LZBITMAP", id++, {});
  Boot();
  for (int i = 3000; i < id; ++i) {
    // The ids after the spoiled files are the four streams with damaged size words.
    SCOPED_TRACE(i < 3000 + static_cast<int>(std::size(cases)) ? cases[i - 3000].name
                                                               : "size word");
    EXPECT_EQ(LoadPicture(nullptr, i), nullptr);
    EXPECT_EQ(LiveBlocks(), 0);
    EXPECT_EQ(Calls("CreateDIBSection"), Calls("DeleteObject"));
  }
}

TEST_F(PictureTest, MissingIdGivesNoneAndReleasesTheRecord) {
  AddPicture(1000, lzhuf::BuildBmp(Picture(4, 4, 4, false)));
  AddResource("FONTHDR", 1001, Bytes(516, 0));  // a resource of the id, but of another type
  Boot();
  EXPECT_EQ(LoadPicture(nullptr, 1001), nullptr);
  EXPECT_EQ(LoadPicture(nullptr, 999), nullptr);
  // Two LocalAlloc calls were made in all, and LiveBlocks of 0 shows both were released.
  EXPECT_EQ(Calls("LocalAlloc"), 2);
  EXPECT_EQ(LiveBlocks(), 0);
}

TEST_F(PictureTest, PlainBitmapComesFirstAndIsCopiedThroughGdi) {
  const lzhuf::SampleBmp plain = Picture(6, 3, 256, true);
  lzhuf::SampleBmp packed = Picture(6, 3, 256, true);
  // Adding one to every packed byte makes any result taken from the packed copy differ from the
  // plain one.
  for (auto& b : packed.rows) b = static_cast<std::uint8_t>(b + 1);
  AddResource("#2", 1002, PlainBitmap(plain));
  AddPicture(1002, lzhuf::BuildBmp(packed));
  Boot();
  Surface* surface = LoadPicture(nullptr, 1002);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 6);
  EXPECT_EQ(surface->height, 3);
  EXPECT_EQ(surface->key, NoKey);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      // y counts from the top, while plain.rows is bottom-up with stride 8, so screen row y is
      // stored row 2 - y; (0, 0) reads stored byte 16.
      EXPECT_EQ(GetSurfacePixel(surface, x, y), PaletteIndexOf(plain.rows[(2 - y) * 8 + x]))
          << x << "," << y;
    }
  }
  FreeSurface(surface);
  // No FindResourceW call means the packed picture of the same id is never searched for once the
  // plain bitmap loads.
  EXPECT_EQ(Calls("FindResourceW"), 0);
  EXPECT_EQ(Calls("CreateCompatibleDC"), Calls("DeleteDC"));
  EXPECT_EQ(Calls("GetDC"), Calls("ReleaseDC"));
  // The loaded bitmap and the surface's own.
  EXPECT_EQ(Calls("DeleteObject"), 2);
  EXPECT_EQ(LiveBlocks(), 0);
}

// Whichever allocation fails, the load gives none or a whole picture, and
// nothing stays allocated.
TEST_F(PictureTest, EveryFailedAllocationIsCleanedUp) {
  const lzhuf::SampleBmp bmp = Picture(20, 10, 47, false);
  AddPicture(1004, lzhuf::BuildBmp(bmp));
  AddResource("#2", 1005, PlainBitmap(bmp));
  for (int id : {1004, 1005}) {
    Boot();
    const int before = Calls("LocalAlloc");
    FreeSurface(LoadPicture(nullptr, id));
    const int during = Calls("LocalAlloc") - before;
    // A first load without failures counts its LocalAlloc calls; each of those allocations is then
    // made to fail in its own run.
    ASSERT_GT(during, 1);
    for (int n = 1; n <= during; ++n) {
      SCOPED_TRACE(testing::Message() << "id " << id << ", allocation " << n);
      Boot(before + n);
      Surface* surface = LoadPicture(nullptr, id);
      if (surface != nullptr) ExpectTranslated(surface, bmp);
      FreeSurface(surface);
      EXPECT_EQ(LiveBlocks(), 0);
      // A plain load also holds a bitmap from LoadBitmapW, which needs its own DeleteObject.
      const int plainLoaded = id == 1005 ? Calls("LoadBitmapW") : 0;
      EXPECT_EQ(Calls("CreateDIBSection") + plainLoaded, Calls("DeleteObject"));
    }
  }
}

}  // namespace
