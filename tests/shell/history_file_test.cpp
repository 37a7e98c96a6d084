// Reading and writing the history file on a handheld's storage folder.
#include "shell/history_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device.h"

namespace {

// Each test gets its own empty storage folder, named after the test and containing a windows
// subfolder, and a device built on it. FileBytes and PutFile work on DoZeze.hist in that subfolder
// directly.
class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storage_ = std::filesystem::path(testing::TempDir()) / "dozeze-history" /
               testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(storage_);
    std::filesystem::create_directories(storage_ / "windows");
    platform::DeviceConfig config;
    config.storage = storage_.string();
    device_ = std::make_unique<platform::Device>(config);
  }

  std::string FileBytes() const {
    std::ifstream in(storage_ / "windows" / "DoZeze.hist", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  void PutFile(const std::string& bytes) const {
    std::ofstream(storage_ / "windows" / "DoZeze.hist", std::ios::binary) << bytes;
  }

  std::filesystem::path storage_;
  std::unique_ptr<platform::Device> device_;
};

// With no file present, the 25 units become '-' (45) and the 20 bytes become zero. The file is
// created at once as 50 bytes of little-endian units followed by 20 zero bytes.
TEST_F(HistoryFileTest, MissingFileGetsTheDefaultsWrittenAtOnce) {
  std::uint16_t block1[25] = {};
  std::uint8_t block2[20];
  std::memset(block2, 0xAA, sizeof block2);
  ReadHistory(HistoryPath, block1, block2);
  for (std::uint16_t unit : block1) EXPECT_EQ(unit, 45);
  for (std::uint8_t byte : block2) EXPECT_EQ(byte, 0);
  std::string expected;
  for (int i = 0; i < 25; ++i) expected += std::string{'-', '\0'};
  EXPECT_EQ(FileBytes(), expected + std::string(20, '\0'));
}

// The file holds the byte values 1 to 90. block1 takes the first 50 bytes and block2 the next 20,
// so block2[0] is the 51st byte, with value 51.
TEST_F(HistoryFileTest, ReadsTheBlocksAndWritesThemBackOverTheStart) {
  std::string bytes;
  for (int i = 0; i < 90; ++i) bytes += static_cast<char>(i + 1);
  PutFile(bytes);
  std::uint16_t block1[25] = {};
  std::uint8_t block2[20] = {};
  ReadHistory(HistoryPath, block1, block2);
  EXPECT_EQ(block1[0], 0x0201);  // little-endian units
  EXPECT_EQ(block2[0], 51);
  block2[19] = 0xEE;
  WriteHistory(HistoryPath, block1, block2);
  std::string after = bytes;
  // block2[19] sits at file byte 50 + 19 = 69.
  after[69] = static_cast<char>(0xEE);
  EXPECT_EQ(FileBytes(), after);  // the tail past 70 bytes is kept
}

// With only 3 bytes in the file, block1[0] gets 'A' and 'B', block1[1] takes 'C' in its low byte,
// and everything the file does not reach keeps its earlier value, so block2[0] stays 7.
TEST_F(HistoryFileTest, ShortFileLeavesTheRestAsItWas) {
  PutFile("ABC");
  std::uint16_t block1[25] = {};
  std::uint8_t block2[20] = {7};
  ReadHistory(HistoryPath, block1, block2);
  EXPECT_EQ(block1[0], 'A' | ('B' << 8));
  EXPECT_EQ(block1[1], 'C');
  EXPECT_EQ(block1[2], 0);
  EXPECT_EQ(block2[0], 7);
}

}  // namespace
