#include "files/png_file.h"

#include "png_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test::PngPicture;
using test::ReadPng;

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / name).string();
}

TEST(PngFile, RgbPixelsReadBackExactly) {
  // 3x2 with distinct channels so a swapped channel or row order shows.
  const std::vector<std::uint32_t> pixels = {0x00FF0000, 0x0000FF00, 0x000000FF,
                                             0x00123456, 0x00FFFFFF, 0x00000000};
  std::string path = TempPath("rgb.png");
  std::string error;
  ASSERT_TRUE(files::WritePng(path, pixels.data(), 3, 2, &error)) << error;
  PngPicture back = ReadPng(path);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_FALSE(back.paletted);
  EXPECT_EQ(back.rgb, pixels);
}

TEST(PngFile, PaletteImageKeepsIndicesAndColours) {
  const std::vector<std::uint32_t> palette = {0x00000000, 0x00E0C040, 0x00204080};
  const std::vector<std::uint8_t> indices = {2, 1, 0, 0, 1, 2, 2, 2};
  std::string path = TempPath("palette.png");
  std::string error;
  ASSERT_TRUE(files::WritePalettePng(path, indices.data(), 4, 2, palette.data(), 3, &error))
      << error;
  PngPicture back = ReadPng(path);
  EXPECT_TRUE(back.paletted);
  ASSERT_EQ(back.rgb.size(), indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    EXPECT_EQ(back.rgb[i], palette[indices[i]]) << "pixel " << i;
  }
}

TEST(PngFile, RefusesWhatItCannotWrite) {
  const std::uint32_t pixel = 0;
  const std::uint8_t outside = 5;
  std::string error;
  EXPECT_FALSE(files::WritePng(TempPath("empty.png"), &pixel, 0, 1, &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(files::WritePng(TempPath("no/such/folder.png"), &pixel, 1, 1, &error));
  EXPECT_NE(error.find("no/such/folder.png"), std::string::npos);
  error.clear();
  EXPECT_FALSE(files::WritePalettePng(TempPath("outside.png"), &outside, 1, 1, &pixel, 1, &error));
  EXPECT_FALSE(std::filesystem::exists(TempPath("outside.png")));
}

}  // namespace
