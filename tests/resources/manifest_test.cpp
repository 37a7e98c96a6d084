// The resource compiler's manifest reading and compilation rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bmp_file.h"
#include "compile_resources.h"
#include "manifest.h"

namespace rescomp {
namespace {

TEST(ManifestTest, ReadsEntriesSkippingCommentsAndNamingIconTypes) {
  std::string error;
  const auto entries = ParseManifest(
      "# a comment\n\nLZBITMAP 1000 intro.bmp\n  ICON 2 small.bin\nGROUP_ICON 1 g.bin\n"
      "MOD 100 music.mod optional\n",
      &error);
  ASSERT_TRUE(entries) << error;
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].type, "LZBITMAP");
  EXPECT_EQ((*entries)[0].id, 1000);
  EXPECT_EQ((*entries)[0].source, "intro.bmp");
  EXPECT_EQ((*entries)[0].line, 3);
  EXPECT_FALSE((*entries)[0].optional);
  EXPECT_EQ((*entries)[1].type, "#3");
  EXPECT_EQ((*entries)[2].type, "#14");
  EXPECT_TRUE((*entries)[3].optional);
}

// Each case is parsed on its own and must fail with exactly the given message, prefixed with the
// 1-based line where parsing stopped. Ids 0 and 65536 sit just outside the accepted range, and a
// repeated type and id pair is reported at its second listing.
TEST(ManifestTest, RefusesMalformedLinesNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"LZBITMAP 1\n", "line 1: expected TYPE ID SOURCE [optional]"},
      {"\nMOD 0 m.mod\n", "line 2: id must be a number from 1 to 65535"},
      {"MOD 65536 m.mod\n", "line 1: id must be a number from 1 to 65535"},
      {"MOD x1 m.mod\n", "line 1: id must be a number from 1 to 65535"},
      {"MOD 1 m.mod maybe\n", "line 1: unknown flag maybe"},
      {"ICON 1 a\nICON 1 b\n", "line 2: resource ICON 1 listed twice"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The input text is streamed into the failure message, so a failing case shows which input it
    // was.
    EXPECT_FALSE(ParseManifest(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

class CompileTest : public testing::Test {
 protected:
  // Each test gets a 3 by 2 picture with a two-entry colour table, written as pic.bmp, and three
  // raw bytes written as raw.bin, both in a fixed temporary folder.
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) / "rescomp_compile_test";
    std::filesystem::create_directories(dir_);
    art::IndexedImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0, 1, 0, 1, 0, 1};
    image.colours = {0x000000, 0xFFFFFF};
    image.storeColourCount = true;
    Write("pic.bmp", art::EncodeBmp(image));
    Write("raw.bin", {1, 2, 3});
  }
  // Writes the bytes unchanged, in binary mode, to a file of the given name in the test folder,
  // replacing any earlier file.
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // A stand-in compressor that marks its output, so the test sees which
  // sources went through it.
  static std::vector<std::uint8_t> Mark(std::span<const std::uint8_t> bytes) {
    // The output is one byte longer than the input: 0xAA first, then the input unchanged, so {1,
    // 2, 3} becomes {0xAA, 1, 2, 3}.
    std::vector<std::uint8_t> out(bytes.size() + 1, 0xAA);
    std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
    return out;
  }

  std::filesystem::path dir_;
};

TEST_F(CompileTest, CompressesPicturesKeepsOtherBytesAndSkipsMissingOptionalSources) {
  const std::vector<ManifestEntry> entries = {{"LZBITMAP", 5, "pic.bmp", false, 1},
                                              {"FONTHDR", 1, "raw.bin", false, 2},
                                              {"MOD", 100, "absent.mod", true, 3}};
  std::vector<std::string> skipped;
  std::string error;
  const auto compiled =
      CompileResources(entries, {"/nonexistent", dir_.string()}, Mark, &skipped, &error);
  ASSERT_TRUE(compiled) << error;
  ASSERT_EQ(compiled->size(), 2u);
  EXPECT_EQ((*compiled)[0].type, "LZBITMAP");
  EXPECT_EQ((*compiled)[0].id, 5);
  EXPECT_EQ((*compiled)[0].bytes[0], 0xAA);
  EXPECT_EQ((*compiled)[0].bytes[1], 'B');
  EXPECT_EQ((*compiled)[1].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(skipped, std::vector<std::string>{"absent.mod"});
}

// A missing source that is not optional fails, and so does an LZBITMAP source that is not a BMP.
// Each message carries the entry's line and its source name.
TEST_F(CompileTest, RefusesMissingSourcesAndPicturesThatAreNotEightBitBmps) {
  const struct {
    ManifestEntry entry;
    const char* error;
  } cases[] = {
      {{"MOD", 100, "absent.mod", false, 4}, "line 4: absent.mod: not found"},
      {{"LZBITMAP", 1, "raw.bin", false, 7}, "line 7: raw.bin: not a BMP file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CompileResources({c.entry}, {dir_.string()}, Mark, nullptr, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace rescomp
