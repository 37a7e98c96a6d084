// dozeze-tool's inputs and outputs: anything but a regular file of sane
// size is refused before reading, a damaged LZHUF stream is an error rather
// than a file of wrong bytes, and an output that fails or is the input
// costs nothing that was there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "case_files.h"
#include "child_run.h"
#include "leftovers.h"

namespace {

namespace fs = std::filesystem;

// The contents of "old": every case compares it afterwards, so a refused or failing write aimed at
// "old" must leave these bytes exactly as they were.
const std::string kUsersFile = "an older file of the user's\n";

// Builds bytes from (i * i) >> 5 cut to a char: i = 10 gives 3, i = 100 gives 312, stored as 56.
// Runs of equal bytes near the start give way to faster change further on.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * i) >> 5);
  return bytes;
}

// One call of the tool and how it must fail. diskRoom is handed to RunChild as its second option;
// the cases that set it to 4096 expect "File too large".
struct ToolCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::uint64_t> diskRoom;
  int exitCode;
  const char* says;
};

// Lays the inputs every case may use: a stream, its first half, a size
// word with nothing after it, a picture, a module, an old file and a file
// too big to be read (without taking the room).
void LayInputs(const std::string& folder) {
  // 300000 bytes are packed into "packed", which gives both the decode cases and "half" a real
  // stream.
  WriteBytes(folder + "/plain", Pattern(300000));
  ASSERT_EQ(
      RunChild({DOZEZE_TOOL, "lzhuf", "encode", "plain", "packed"}, {folder, {}, {}}).exitCode, 0);
  const std::string packed = ReadBytes(folder + "/packed");
  // Integer halving: a 1001-byte stream keeps its first 500 bytes, so the decoder runs out partway
  // through.
  WriteBytes(folder + "/half", packed.substr(0, packed.size() / 2));
  // Only the size word is written, no stream bytes after it. The decoder must refuse to make 64
  // MiB from the 0 bytes it was given.
  WriteBytes(folder + "/claim", std::string("\x00\x00\x00\x04", 4));  // 64 MiB from nothing
  ASSERT_EQ(
      RunChild({DOZEZE_TOOL, "res", "extract", "LZBITMAP", "1000", "title.bmp"}, {folder, {}, {}})
          .exitCode,
      0);
  ASSERT_EQ(RunChild({DOZEZE_TOOL, "res", "extract", "MOD", "100", "music.mod"}, {folder, {}, {}})
                .exitCode,
            0);
  WriteBytes(folder + "/old", kUsersFile);
  WriteBytes(folder + "/huge", "");
  // (64u << 20) is 67108864, so the file is exactly one byte over the limit that the "past the
  // size limit" case expects.
  fs::resize_file(folder + "/huge", (64u << 20) + 1);
}

TEST(ToolInputs, RefusedBeforeReadingAndNothingLost) {
  // Exit 1 means the input or output failed, and 2 means the arguments were refused. Every case
  // must also print exactly one line and leave no "o", no unfinished file, and "old", "packed" and
  // "music.mod" unchanged.
  const std::vector<ToolCase> cases = {
      {"encode an endless device",
       {"lzhuf", "encode", "/dev/zero", "o"},
       {},
       1,
       "not a regular file"},
      {"decode an endless device",
       {"lzhuf", "decode", "/dev/zero", "o"},
       {},
       1,
       "not a regular file"},
      {"picture from an endless device",
       {"bmp", "/dev/zero", "o.png"},
       {},
       1,
       "not a regular file"},
      {"module from an endless device", {"mod", "info", "/dev/zero"}, {}, 1, "not a regular file"},
      {"encode a folder", {"lzhuf", "encode", ".", "o"}, {}, 1, "it is a folder"},
      {"encode past the size limit",
       {"lzhuf", "encode", "huge", "o"},
       {},
       1,
       "more than the 64 MiB allowed"},
      {"decode a stream cut in half", {"lzhuf", "decode", "half", "o"}, {}, 1, "cut short"},
      {"decode a size word with no stream",
       {"lzhuf", "decode", "claim", "o"},
       {},
       1,
       "more than its 0 bytes of stream can hold"},
      {"decode over its own input",
       {"lzhuf", "decode", "packed", "./packed"},
       {},
       2,
       "also the input"},
      {"render over its own module",
       {"mod", "render", "music.mod", "music.mod"},
       {},
       2,
       "also the input"},
      {"encode into a device that is full",
       {"lzhuf", "encode", "plain", "/dev/full"},
       {},
       1,
       "cannot write /dev/full: No space left on device"},
      {"picture into a device that is full",
       {"bmp", "title.bmp", "/dev/full"},
       {},
       1,
       "cannot write /dev/full: No space left on device"},
      {"encode over a file, on a disk that fills",
       {"lzhuf", "encode", "plain", "old"},
       4096,
       1,
       "File too large"},
      {"picture over a file, on a disk that fills",
       {"bmp", "title.bmp", "old"},
       4096,
       1,
       "File too large"},
      {"render over a file, on a disk that fills",
       {"mod", "render", "music.mod", "old", "--seconds", "5"},
       4096,
       1,
       "File too large"},
      // The tool reads seconds as dozeze does: digits and a fraction, at
      // least a millisecond.
      {"render for seconds in hexadecimal",
       {"mod", "render", "music.mod", "o", "--seconds", "0x10"},
       {},
       2,
       "--seconds wants"},
      {"render for seconds with an exponent",
       {"mod", "render", "music.mod", "o", "--seconds", "1e3"},
       {},
       2,
       "--seconds wants"},
      {"render for seconds after a space",
       {"mod", "render", "music.mod", "o", "--seconds", " 2"},
       {},
       2,
       "--seconds wants"},
      {"render for less than a sample",
       {"mod", "render", "music.mod", "o", "--seconds", "0.0001"},
       {},
       2,
       "--seconds wants"},
      {"extract into a missing folder",
       {"res", "extract", "MOD", "100", "missing/x"},
       {},
       1,
       "No such file or directory"},
  };
  const std::string folder = CaseFolder("inputs");
  LayInputs(folder);
  // Snapshots taken once the inputs are laid, checked after each case. A case that writes over its
  // own input, or over one a later case reads, would show up here.
  const std::string packed = ReadBytes(folder + "/packed");
  const std::string music = ReadBytes(folder + "/music.mod");
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command = {DOZEZE_TOOL};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const Finished run = RunChild(command, {folder, c.diskRoom, {}});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    // One newline in all: a single message, with no usage text or trace after it.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(fs::exists(folder + "/o"));
    EXPECT_EQ(ReadBytes(folder + "/old"), kUsersFile);
    EXPECT_EQ(ReadBytes(folder + "/packed"), packed);
    EXPECT_EQ(ReadBytes(folder + "/music.mod"), music);
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
  }
  // /dev/full must still be a character device after being the target twice, so a write aimed at
  // it did not replace it with a regular file.
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A BMP's rows start at the offset its file header gives, which may leave a
// gap after the colour table. An offset inside the headers or past the end
// of the file is refused.
TEST(ToolInputs, APicturesPixelOffsetIsHonoured) {
  const std::string folder = CaseFolder("offset");
  ASSERT_EQ(
      RunChild({DOZEZE_TOOL, "res", "extract", "LZBITMAP", "1000", "title.bmp"}, {folder, {}, {}})
          .exitCode,
      0);
  const std::string title = ReadBytes(folder + "/title.bmp");
  // The 14-byte file header, the 40-byte info header and a full 256-entry colour table of 4 bytes
  // each come to 1078. The offsets tried below need at least that much.
  ASSERT_GT(title.size(), 1078u);
  // Reads the little-endian 32-bit pixel-data offset that a BMP file header keeps in bytes 10 to
  // 13.
  const auto offset = [](const std::string& bmp) {
    return static_cast<std::uint32_t>(
        static_cast<unsigned char>(bmp[10]) | static_cast<unsigned char>(bmp[11]) << 8 |
        static_cast<unsigned char>(bmp[12]) << 16 | static_cast<unsigned char>(bmp[13]) << 24);
  };
  // Writes the offset back little-endian, low byte first: 1094 (0x446) becomes 0x46, 0x04, 0, 0.
  const auto withOffset = [](std::string bmp, std::uint32_t at) {
    for (int i = 0; i < 4; ++i) bmp[10 + i] = static_cast<char>(at >> (8 * i));
    return bmp;
  };
  const std::uint32_t rows = offset(title);
  // The offset moves 16 on and 16 filler bytes go in where the rows began. With rows = 1078, the
  // filler takes 1078 to 1093 and the rows start at 1094, so the picture is unchanged.
  std::string gap = withOffset(title, rows + 16);
  gap.insert(rows, std::string(16, '\x01'));
  WriteBytes(folder + "/gap.bmp", gap);
  ASSERT_EQ(RunChild({DOZEZE_TOOL, "bmp", "title.bmp", "title.png"}, {folder, {}, {}}).exitCode, 0);
  const Finished gapped = RunChild({DOZEZE_TOOL, "bmp", "gap.bmp", "gap.png"}, {folder, {}, {}});
  ASSERT_EQ(gapped.exitCode, 0) << gapped.errors;
  // Identical PNGs prove that the filler was skipped. Any 0x01 byte read as a pixel would change
  // the output.
  EXPECT_EQ(ReadBytes(folder + "/gap.png"), ReadBytes(folder + "/title.png"))
      << "the gap is skipped, not painted";

  struct Refused {
    const char* name;
    std::uint32_t offset;
    const char* says;
  };
  // Offset 6 falls within the 14-byte file header, and rows - 4 within the last colour entry. The
  // size + 1 and 0xFFFFFFF0 cases lie beyond the file. With rows + 1 the file keeps its length, so
  // the last row is a byte short.
  const Refused refused[] = {
      {"inside the file header", 6, "inside the headers"},
      {"inside the colour table", rows - 4, "inside the headers"},
      {"past the end", static_cast<std::uint32_t>(title.size()) + 1, "past the end of the file"},
      {"far past the end", 0xFFFFFFF0u, "past the end of the file"},
      {"too near the end for the rows", rows + 1, "shorter than its pixel rows"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    WriteBytes(folder + "/bad.bmp", withOffset(title, r.offset));
    const Finished run = RunChild({DOZEZE_TOOL, "bmp", "bad.bmp", "bad.png"}, {folder, {}, {}});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find(r.says), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    // Each refusal leaves no output behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder + "/bad.png"));
  }
}

// A file can hold more than its size says: /proc's files say 0 bytes.
// Here the tool reads its own command line and packs it whole.
TEST(ToolInputs, AFileLongerThanItsSizeIsReadWhole) {
  const std::string folder = CaseFolder("longer");
  // /proc/self/cmdline, read by the tool itself, reports a size of 0 but holds its own arguments.
  // A reader that trusts the size would pack nothing.
  const std::vector<std::string> command = {DOZEZE_TOOL, "lzhuf", "encode", "/proc/self/cmdline",
                                            "packed"};
  const Finished packed = RunChild(command, {folder, {}, {}});
  ASSERT_EQ(packed.exitCode, 0) << packed.errors;
  ASSERT_EQ(
      RunChild({DOZEZE_TOOL, "lzhuf", "decode", "packed", "unpacked"}, {folder, {}, {}}).exitCode,
      0);
  std::string expected;
  // The file holds each argument followed by a NUL, including DOZEZE_TOOL itself as the first:
  // "a", "b" give "a\0b\0".
  for (const std::string& arg : command) expected += arg + '\0';
  // Decoding the packed copy must give the whole command line back, so the encode read past the
  // reported size to the real end of the file.
  EXPECT_EQ(ReadBytes(folder + "/unpacked"), expected);
}

}  // namespace
