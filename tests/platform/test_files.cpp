// Files: device paths inside the storage folder, and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/device.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  Files() {
    storage_ = fs::temp_directory_path() /
               ("dz-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(storage_);
    config_.storage = storage_.string();
    device_ = std::make_unique<platform::Device>(config_);
  }
  ~Files() override {
    device_.reset();
    fs::remove_all(storage_);
  }
  fs::path storage_;
  platform::DeviceConfig config_;
  std::unique_ptr<platform::Device> device_;
};

TEST_F(Files, DevicePathsMapIntoTheStorageFolder) {
  HANDLE f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, "abcdef", 6, &n, nullptr));
  EXPECT_EQ(n, 6u);
  EXPECT_TRUE(CloseHandle(f));
  std::ifstream host(storage_ / "windows" / "DoZeze.hist", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(host)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "abcdef");

  // OPEN_ALWAYS keeps the contents; a short read reports what it got.
  f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_TRUE(WriteFile(f, "XY", 2, &n, nullptr));
  CloseHandle(f);
  f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  char buffer[10] = {};
  EXPECT_TRUE(ReadFile(f, buffer, 10, &n, nullptr));
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::string(buffer, 6), "XYcdef");
  CloseHandle(f);
}

TEST_F(Files, MissingFileCannotBeOpenedForReading) {
  EXPECT_EQ(CreateFileW(u"\\windows\\none", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST_F(Files, PathsLeavingTheFolderAreRefused) {
  const char16_t* paths[] = {
      u"\\..\\escape", u"\\windows\\..\\..\\escape", u"..\\escape", u"\\windows\\..", u"",
      u"c:\\escape"};
  for (const char16_t* p : paths) {
    EXPECT_EQ(CreateFileW(p, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << std::string(p, p + std::char_traits<char16_t>::length(p)).size();
  }
  EXPECT_FALSE(fs::exists(storage_.parent_path() / "escape"));
}

TEST(FilesWithoutStorage, EveryPathIsRefused) {
  platform::Device device{platform::DeviceConfig{}};
  EXPECT_EQ(CreateFileW(u"\\windows\\x", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

}  // namespace
