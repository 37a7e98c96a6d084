// `cmake --install` into a scratch prefix: both programs, stripped, the
// desktop entry, the icon in every size, the metainfo, the copyright and the
// manual pages land where desktops, software centres and man look for them,
// and the installed emulator runs and gives the project's version.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The names of an ELF64 file's sections; empty when it is not one.
std::vector<std::string> SectionNames(const std::string& file) {
  std::vector<std::string> names;
  Elf64_Ehdr header;
  if (file.size() < sizeof header) return names;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum ||
      header.e_shoff > file.size() ||
      header.e_shnum > (file.size() - header.e_shoff) / sizeof(Elf64_Shdr))
    return names;
  auto section = [&](std::size_t index) {
    Elf64_Shdr entry;
    std::memcpy(&entry, file.data() + header.e_shoff + index * sizeof entry, sizeof entry);
    return entry;
  };
  const Elf64_Shdr strings = section(header.e_shstrndx);
  if (strings.sh_offset > file.size() || strings.sh_size > file.size() - strings.sh_offset)
    return names;
  const std::string table = file.substr(strings.sh_offset, strings.sh_size);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Word at = section(i).sh_name;
    if (at < table.size()) names.emplace_back(table.c_str() + at);
  }
  return names;
}

// No symbol table and no debugging records: what `strip` leaves.
void ExpectStripped(const fs::path& program) {
  const std::vector<std::string> names = SectionNames(Read(program));
  ASSERT_FALSE(names.empty()) << program << " is not an ELF64 program";
  for (const std::string& name : names) {
    EXPECT_NE(name, ".symtab") << program;
    EXPECT_NE(name.rfind(".debug", 0), 0u) << program << " keeps " << name;
  }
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
  ExpectStripped(prefix / "bin" / "dozeze");
  ExpectStripped(prefix / "bin" / "dozeze-tool");

  const std::string entry = Read(prefix / "share" / "applications" / "dozeze.desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nExec=dozeze\n", "\nIcon=dozeze\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  }

  // The icon in every hicolor size, each a PNG of that size.
  for (const unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::string icon =
        Read(prefix / "share" / "icons" / "hicolor" / name / "apps" / "dozeze.png");
    ASSERT_GE(icon.size(), 24u) << name;
    EXPECT_EQ(icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    EXPECT_EQ(icon.substr(12, 4), "IHDR") << name;
    EXPECT_EQ(BigEndian(icon, 16), size) << name;  // width
    EXPECT_EQ(BigEndian(icon, 20), size) << name;  // height
  }
  EXPECT_NE(Read(prefix / "share" / "metainfo" / "example.dozeze.dozeze.metainfo.xml")
                .find("<launchable type=\"desktop-id\">dozeze.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(Read(prefix / "share" / "doc" / "dozeze" / "copyright").find("License: Expat"),
            std::string::npos);

  for (const char* page : {"dozeze.6", "dozeze-tool.6"}) {
    EXPECT_NE(Read(prefix / "share" / "man" / "man6" / page).find(".TH DOZEZE 6"),
              std::string::npos)
        << page;
  }
  // Debian's layout and compressed pages are the package's alone.
  EXPECT_FALSE(fs::exists(prefix / "games"));
  EXPECT_FALSE(fs::exists(prefix / "share" / "man" / "man6" / "dozeze.6.gz"));

  const std::string version =
      Output("\"" + (prefix / "bin" / "dozeze").string() + "\" --version", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version.rfind("dozeze " DZ_VERSION " ", 0), 0u) << version;
  Output("\"" + (prefix / "bin" / "dozeze-tool").string() + "\" --help", &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
