// Processes sharing a storage folder share the handheld's windows.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "dozeze_window.h"
#include "platform/device.h"
#include "recording_host.h"

namespace {

// The first copy: makes a window, says so, and waits to be raised.
[[noreturn]] void FirstCopy(const std::string& storage, int readyFd) {
  test::RecordingHost host;
  platform::DeviceConfig config;
  config.storage = storage;
  config.host = &host;
  int code = 1;
  {
    platform::Device device{config};
    test::MakeDoZezeWindow();
    char c1 = 'r';
    (void)!write(readyFd, &c1, 1);
    for (int i = 0; i < 500 && !host.raised; ++i) Sleep(10);
    code = host.raised ? 0 : 2;
  }
  _exit(code);
}

TEST(SingleInstance, SecondCopyFindsAndRaisesTheFirst) {
  std::string storage =
      (std::filesystem::temp_directory_path() / ("dz-instance-" + std::to_string(getpid())))
          .string();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    FirstCopy(storage, pipeFds[1]);
  }
  close(pipeFds[1]);
  char ready = 0;
  ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
  close(pipeFds[0]);
  {
    platform::DeviceConfig config;
    config.storage = storage;
    platform::Device device{config};
    EXPECT_EQ(FindWindowW(u"Other", nullptr), nullptr);
    HWND first = FindWindowW(u"DoZeze", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ShowWindow(first, SW_SHOW));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Another folder is another handheld.
  platform::DeviceConfig config;
  config.storage = storage + "-other";
  platform::Device device{config};
  EXPECT_EQ(FindWindowW(u"DoZeze", nullptr), nullptr);
  std::filesystem::remove_all(storage);
  std::filesystem::remove_all(storage + "-other");
}

}  // namespace
