#include "files/wav_file.h"

#include "files/little_endian.h"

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
  EXPECT_EQ(files::Get32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(Tag(bytes, 8), "WAVE");
  EXPECT_EQ(Tag(bytes, 12), "fmt ");
  EXPECT_EQ(files::Get32(bytes, 16), 16u);
  EXPECT_EQ(files::Get16(bytes, 20), 1u);     // PCM
  EXPECT_EQ(files::Get16(bytes, 22), 1u);     // mono
  EXPECT_EQ(files::Get32(bytes, 24), 8000u);  // samples per second
  EXPECT_EQ(files::Get32(bytes, 28), 8000u);  // bytes per second
  EXPECT_EQ(files::Get16(bytes, 32), 1u);     // block align
  EXPECT_EQ(files::Get16(bytes, 34), 8u);     // bits per sample
  EXPECT_EQ(Tag(bytes, 36), "data");
  EXPECT_EQ(files::Get32(bytes, 40), 5u);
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
