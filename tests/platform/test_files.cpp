// Files: device paths inside the storage folder, and nowhere else.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

std::string HostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A file opened for writing changes on the host only when it is closed, and
// then all at once: until then the old contents are there whole.
TEST_F(Files, WritesReachTheHostWholeWhenTheFileIsClosed) {
  const fs::path hist = storage_ / "windows" / "DoZeze.hist";
  std::ofstream(hist, std::ios::binary) << "old contents";
  fs::permissions(hist, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  HANDLE f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, "new", 3, &n, nullptr));
  EXPECT_EQ(HostFile(hist), "old contents");
  char back[16] = {};
  EXPECT_TRUE(ReadFile(f, back, sizeof back, &n, nullptr));
  EXPECT_EQ(std::string(back, n), " contents") << "the handle reads what it holds";
  EXPECT_TRUE(CloseHandle(f));
  EXPECT_EQ(HostFile(hist), "new contents");
  EXPECT_EQ(fs::status(hist).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(storage_ / "windows"), std::vector<std::string>{"DoZeze.hist"});

  // Opened to write alone, the file keeps what is not written over too.
  f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(f, "few", 3, &n, nullptr));
  EXPECT_TRUE(CloseHandle(f));
  EXPECT_EQ(HostFile(hist), "few contents");

  // A new file appears when it is closed; CREATE_NEW still refuses one
  // that is there.
  f = CreateFileW(u"\\windows\\new", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fs::exists(storage_ / "windows" / "new"));
  EXPECT_TRUE(CloseHandle(f));
  EXPECT_TRUE(fs::exists(storage_ / "windows" / "new"));
  EXPECT_EQ(CreateFileW(u"\\windows\\new", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

// A large sparse file costs its copy only what it holds: the copy keeps
// the holes, and the file keeps its size and its bytes.
TEST_F(Files, ACopyKeepsTheHolesOfASparseFile) {
  constexpr off_t kSize = off_t{256} << 20;
  constexpr off_t kMostAllocated = off_t{1} << 20;
  const fs::path hist = storage_ / "windows" / "DoZeze.hist";
  std::ofstream(hist, std::ios::binary) << "old contents";
  fs::resize_file(hist, static_cast<std::uintmax_t>(kSize));
  HANDLE f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, "new", 3, &n, nullptr));
  EXPECT_TRUE(CloseHandle(f));
  struct stat info {};
  ASSERT_EQ(stat(hist.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, kSize);
  EXPECT_LT(off_t{info.st_blocks} * 512, kMostAllocated);
  std::ifstream in(hist, std::ios::binary);
  std::string head(16, '\0');
  in.read(head.data(), 16);
  EXPECT_EQ(head, std::string("new contents") + std::string(4, '\0'));
}

// A signal that ends the process at once removes the copies of files open
// for writing, so the files keep what they held, and says how many went.
TEST_F(Files, EndingAtOnceRemovesTheCopies) {
  const fs::path hist = storage_ / "windows" / "DoZeze.hist";
  std::ofstream(hist, std::ios::binary) << "old contents";
  HANDLE f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, "new", 3, &n, nullptr));
  EXPECT_EQ(Names(storage_ / "windows").size(), 2u) << "the file and its copy";
  const files::Removal removal = platform::RemoveUnfinishedCopies();
  EXPECT_EQ(removal.removed, 1);
  EXPECT_EQ(removal.left, 0);
  EXPECT_EQ(Names(storage_ / "windows"), std::vector<std::string>{"DoZeze.hist"});
  EXPECT_FALSE(CloseHandle(f)) << "its copy is gone";
  EXPECT_EQ(HostFile(hist), "old contents");
  EXPECT_EQ(platform::RemoveUnfinishedCopies().removed, 0) << "nothing is claimed twice";
}

// A write that fails (a disk that fills, here a limit on a file's size)
// fails as the program sees it, and the file keeps what it held. The device
// is made in a child process, which alone gets the limit.
TEST(FilesOnAFullDisk, AFailedWriteLeavesTheFileWhole) {
  const fs::path storage =
      fs::temp_directory_path() / ("dz-files-full-" + std::to_string(getpid()));
  fs::remove_all(storage);
  fs::create_directories(storage / "windows");
  const fs::path hist = storage / "windows" / "DoZeze.hist";
  std::ofstream(hist, std::ios::binary) << "0123456789";
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::DeviceConfig config;
    config.storage = storage.string();
    platform::Device device{config};
    HANDLE f = CreateFileW(u"\\windows\\DoZeze.hist", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) _exit(1);
    const std::string block(50, 'x');
    DWORD n = 0;
    if (WriteFile(f, block.data(), 50, &n, nullptr)) _exit(2);
    if (!CloseHandle(f)) _exit(3);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened, 2: the write succeeded, 3: close failed";
  EXPECT_EQ(HostFile(hist), "0123456789");
  EXPECT_EQ(Names(storage / "windows"), std::vector<std::string>{"DoZeze.hist"});
  fs::remove_all(storage);
}

TEST(FilesWithoutStorage, EveryPathIsRefused) {
  platform::Device device{platform::DeviceConfig{}};
  EXPECT_EQ(CreateFileW(u"\\windows\\x", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

}  // namespace
