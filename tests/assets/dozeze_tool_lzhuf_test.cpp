// dozeze-tool lzhuf: round trips through files, and bad input refused with
// one line on stderr and a non-zero status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "case_files.h"
#include "child_run.h"
#include "files/little_endian.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the real tool in a case folder and checks its files, exit status and messages.
class DozezeToolLzhuf : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = CaseFolder("files"); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs the tool; returns its exit status, what it wrote in *error.
  int Run(const std::vector<std::string>& arguments, std::string* error = nullptr) const {
    // The tool's path comes from the build as DOZEZE_TOOL.
    std::vector<std::string> command = {DOZEZE_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The tool's stdout and stderr both go to stderr.txt in the case folder, and come back as
    // `errors`.
    const Finished run = RunChild(command, {.errorsPath = Path("stderr.txt")});
    if (error != nullptr) *error = run.errors;
    return run.exitCode;
  }

  fs::path dir_;
};

TEST_F(DozezeToolLzhuf, EncodeThenDecodeGivesTheFileBack) {
  Bytes input;
  // The bytes repeat but change, so they exercise the encoder's matches: i = 100 gives 10000 >> 7
  // = 78.
  for (unsigned i = 0; i < 50000; ++i) input.push_back(static_cast<std::uint8_t>((i * i) >> 7));
  // Each round also covers an empty file and a one-byte file, reusing the same file names.
  for (const Bytes& bytes : {input, Bytes{}, Bytes{42}}) {
    Write("in", bytes);
    ASSERT_EQ(Run({"lzhuf", "encode", Path("in"), Path("packed")}), 0);
    const Bytes packed = Read("packed");
    ASSERT_GE(packed.size(), 4u);
    // The packed file's first four bytes hold the original size.
    EXPECT_EQ(files::Get32(packed, 0), bytes.size());
    ASSERT_EQ(Run({"lzhuf", "decode", Path("packed"), Path("out")}), 0);
    EXPECT_EQ(Read("out"), bytes);
  }
}

TEST_F(DozezeToolLzhuf, BadInputIsOneLineAndAFailure) {
  Write("short", {1, 0});
  Write("huge", {0, 0, 0, 5});  // 80 MiB
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  // Status 1 is for files that cannot be read, written or trusted; status 2 is for a wrong command
  // line.
  const Case cases[] = {
      {"missing file", {"lzhuf", "decode", Path("nothing"), Path("o")}, 1, "cannot read"},
      {"a folder", {"lzhuf", "encode", dir_.string(), Path("o")}, 1, "cannot read"},
      {"shorter than its size word",
       {"lzhuf", "decode", Path("short"), Path("o")},
       1,
       "shorter than the 4-byte size word"},
      {"size word above 64 MiB", {"lzhuf", "decode", Path("huge"), Path("o")}, 1, "above 64 MiB"},
      {"unknown mode", {"lzhuf", "squash", Path("short"), Path("o")}, 2, "unknown mode"},
      {"missing operand", {"lzhuf", "encode", Path("short")}, 2, "usage"},
      {"no command", {}, 2, "usage"},
      {"unknown command", {"zip"}, 2, "unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(Run(c.arguments, &error), c.status);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // For file errors the single newline must be the last byte, so the message is exactly one
    // line.
    if (c.status == 1) {
      EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    }
  }
  // A size word of 3, so that reading succeeds and only the write can fail.
  Write("fine", {3, 0, 0, 0});
  std::string error;
  // The test never makes x/y, so the output file cannot be opened.
  EXPECT_EQ(Run({"lzhuf", "decode", Path("fine"), Path("x/y/o")}, &error), 1);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
