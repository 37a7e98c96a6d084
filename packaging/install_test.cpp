// `cmake --install` into a scratch prefix: both programs, the desktop entry,
// the icon and the manual page land where desktops and man look for them,
// and the installed emulator runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a shell command; its standard output, and its exit status in *status.
std::string Output(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  *status = pclose(pipe);
  return out;
}

bool Executable(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

unsigned BigEndian(const std::string& bytes, std::size_t at) {
  unsigned value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(InstallTest, PrefixHoldsProgramsDesktopEntryIconAndManual) {
  const fs::path prefix = fs::path(testing::TempDir()) / "dozeze-install";
  fs::remove_all(prefix);
  int status = -1;
  const std::string log = Output(std::string("\"") + CMAKE_COMMAND + "\" --install \"" + BUILD_DIR +
                                     "\" --prefix \"" + prefix.string() + "\" 2>&1",
                                 &status);
  ASSERT_EQ(status, 0) << log;

  EXPECT_TRUE(Executable(prefix / "bin" / "dozeze"));
  EXPECT_TRUE(Executable(prefix / "bin" / "dozeze-tool"));

  const std::string entry = Read(prefix / "share" / "applications" / "dozeze.desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nExec=dozeze\n", "\nIcon=dozeze\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  }

  const std::string icon =
      Read(prefix / "share" / "icons" / "hicolor" / "32x32" / "apps" / "dozeze.png");
  ASSERT_GE(icon.size(), 24u);
  EXPECT_EQ(icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(icon.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(icon, 16), 32u);  // width
  EXPECT_EQ(BigEndian(icon, 20), 32u);  // height

  EXPECT_NE(Read(prefix / "share" / "man" / "man6" / "dozeze.6").find(".TH DOZEZE 6"),
            std::string::npos);

  const std::string version =
      Output("\"" + (prefix / "bin" / "dozeze").string() + "\" --version", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version.rfind("dozeze ", 0), 0u) << version;
  Output("\"" + (prefix / "bin" / "dozeze-tool").string() + "\" --help", &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
