#include "files/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

std::string Tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::string(bytes.begin() + at, bytes.begin() + at + 4);
}

TEST(WavFile, HeaderDescribesDeviceSoundAndSamplesFollowIt) {
  std::string path = (std::filesystem::path(testing::TempDir()) / "sound.wav").string();
  files::WavWriter wav;
  std::string error;
  ASSERT_TRUE(wav.Open(path, &error)) << error;
  const std::vector<std::uint8_t> first = {0x80, 0xFF, 0x00};
  const std::vector<std::uint8_t> second = {0x10, 0x20};
  ASSERT_TRUE(wav.Write(first.data(), first.size()));
  ASSERT_TRUE(wav.Write(second.data(), second.size()));
  ASSERT_TRUE(wav.Close(&error)) << error;

  auto bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 44u + 5u + 1u);  // odd data is padded to even
  EXPECT_EQ(Tag(bytes, 0), "RIFF");
  EXPECT_EQ(Le(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(Tag(bytes, 8), "WAVE");
  EXPECT_EQ(Tag(bytes, 12), "fmt ");
  EXPECT_EQ(Le(bytes, 16, 4), 16u);
  EXPECT_EQ(Le(bytes, 20, 2), 1u);     // PCM
  EXPECT_EQ(Le(bytes, 22, 2), 1u);     // mono
  EXPECT_EQ(Le(bytes, 24, 4), 8000u);  // samples per second
  EXPECT_EQ(Le(bytes, 28, 4), 8000u);  // bytes per second
  EXPECT_EQ(Le(bytes, 32, 2), 1u);     // block align
  EXPECT_EQ(Le(bytes, 34, 2), 8u);     // bits per sample
  EXPECT_EQ(Tag(bytes, 36), "data");
  EXPECT_EQ(Le(bytes, 40, 4), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 44, bytes.begin() + 49),
            (std::vector<std::uint8_t>{0x80, 0xFF, 0x00, 0x10, 0x20}));
}

TEST(WavFile, UnwritablePathIsReported) {
  files::WavWriter wav;
  std::string error;
  EXPECT_FALSE(wav.Open("/nonexistent-folder/x.wav", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);
}

}  // namespace
