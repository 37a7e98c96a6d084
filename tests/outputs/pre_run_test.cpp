// A command line whose files cannot work is refused before the device
// starts: one line naming the file and the reason, exit status 2, no
// storage folder made, nothing the user had touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "case_files.h"
#include "child_run.h"
#include "leftovers.h"

namespace {

namespace fs = std::filesystem;

// A valid one-line script. Every case rereads it afterwards to show that the refused run wrote
// nothing over it.
const std::string kScript = "1 key space\n";

// Each case is one command line that must be refused. The text in says must appear in stderr,
// which must hold exactly one line.
struct RefusalCase {
  const char* name;
  std::vector<std::string> args;  // after --headless --storage storage
  const char* says;
  // Handed to RunChild as its third setup field. Only the ffmpeg case sets it, pointing PATH at
  // the folder's bin.
  std::map<std::string, std::optional<std::string>> environment = {};
  // Refusals are 2. The ffmpeg case ends with 1 instead, and for that case the check that no
  // storage folder was made is skipped.
  int exitCode = 2;
};

// Files every case finds in its folder, and must find again afterwards.
void Lay(const std::string& folder) {
  // Every case lays the same files, so one set of checks after the run proves each refusal touched
  // none of them. huge.txt is sparse at 2 MiB, above the 1 MiB script limit.
  WriteBytes(folder + "/keys.txt", kScript);
  WriteBytes(folder + "/keep.gif", "keep");
  // A folder with a video name, so that both --input adir.mp4 and --record adir.mp4 meet a folder.
  fs::create_directories(folder + "/adir.mp4");
  // 4294967.290 seconds lies past the 4294967-second bound that the --seconds case's message
  // names.
  WriteBytes(folder + "/wrap.txt", "4294967.290 key a\n");
  // A script bigger than any a person writes, without taking the room.
  fs::resize_file((WriteBytes(folder + "/huge.txt", ""), folder + "/huge.txt"), 2 << 20);
  // An ffmpeg that is there but cannot be run.
  fs::create_directories(folder + "/bin");
  WriteBytes(folder + "/bin/ffmpeg", "#!/bin/sh\n");
  // Read and write but no execute bit: lookup through PATH=bin finds the file, yet this user
  // cannot run it.
  fs::permissions(folder + "/bin/ffmpeg", fs::perms::owner_read | fs::perms::owner_write);
}

// Each case runs the binary in a fresh folder with storage given as the relative name "storage",
// then checks the exit status, the single line of stderr, and that every laid file is unchanged.
TEST(PreRunChecks, BadFilesAreRefusedBeforeTheDeviceStarts) {
  const std::vector<RefusalCase> cases = {
      {"script from an endless device", {"--input", "/dev/zero"}, "not a regular file"},
      {"script is a folder", {"--input", "adir.mp4"}, "it is a folder"},
      {"script over its size limit", {"--input", "huge.txt"}, "more than the 1 MiB allowed"},
      {"script with a time past the device clock", {"--input", "wrap.txt"}, "device clock"},
      {"trace over the script", {"--input", "keys.txt", "--trace", "keys.txt"}, "input script"},
      {"screenshot over the script",
       {"--input", "keys.txt", "--screenshot", "./keys.txt@1"},
       "input script"},
      {"two outputs in one file",
       {"--trace", "same.gif", "--record", "same.gif"},
       "are the same file"},
      {"screenshot after the run ends",
       {"--seconds", "2", "--screenshot", "a.png@5"},
       "after the run ends (--seconds 2)"},
      {"recording onto a folder", {"--seconds", "1", "--record", "adir.mp4"}, "it is a folder"},
      {"screenshot into a missing folder",
       {"--seconds", "1", "--screenshot", "missing/a.png@0.5"},
       "cannot write missing/a.png: the folder missing: No such file or directory"},
      {"trace into a missing folder, with a recording",
       {"--seconds", "1", "--record", "keep.gif", "--trace", "/nonexistent/x.jsonl"},
       "cannot write /nonexistent/x.jsonl"},
      {"sound alone from a device without sound",
       {"--no-sound", "--seconds", "1", "--record", "x.wav"},
       "--no-sound"},
      {"more seconds than the device clock holds", {"--seconds", "9999999"}, "at most 4294967"},
      {"recording named longer than a file system takes",
       {"--seconds", "1", "--record", std::string(252, 'a') + ".wav"},
       "a name in it is 256 bytes long"},
      {"screenshot named longer than a file system takes",
       {"--seconds", "1", "--screenshot", std::string(300, 'b') + ".png@0.5"},
       "a name in it is 304 bytes long"},
      {"trace with a path longer than the system takes",
       {"--seconds", "1", "--trace", std::string(4200, '/') + "x.jsonl"},
       "the system takes for a path"},
      {"two recordings, one to be lost",
       {"--seconds", "1", "--record", "a.wav", "--record", "b.wav"},
       "--record is given more than once"},
      {"ffmpeg that this user cannot run",
       {"--seconds", "1", "--record", "v.mp4"},
       "needs the ffmpeg program",
       {{"PATH", "bin"}},
       1},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = CaseFolder(c.name);
    Lay(folder);
    std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--storage", "storage"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    // Second field empty: no disk limit. Only the environment differs between cases.
    const Finished run = RunChild(command, {folder, {}, c.environment});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    // Exactly one newline: the refusal is a single line, with nothing printed before or after it.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    // A refusal with 2 comes before the storage folder is made. The exit-1 ffmpeg case is exempt.
    if (c.exitCode == 2) {
      EXPECT_FALSE(fs::exists(folder + "/storage"));
    }
    EXPECT_EQ(ReadBytes(folder + "/keys.txt"), kScript);
    EXPECT_EQ(ReadBytes(folder + "/keep.gif"), "keep");
    EXPECT_TRUE(fs::is_directory(folder + "/adir.mp4"));
    // In the two-outputs case, neither output may be created before the clash is found.
    EXPECT_FALSE(fs::exists(folder + "/same.gif"));
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
  }
}

// The storage folder holds the handheld's own files: no output may land
// there, by its name, through a link or through "..", whichever folder is
// the storage. Each is refused before the run and the history is untouched.
TEST(PreRunChecks, OutputsInTheStorageFolderAreRefused) {
  // Written into both candidate storage folders and compared byte for byte after each run.
  const std::string history = "a history of seventy bytes, more or less, kept as it is here\n";
  struct StorageCase {
    const char* name;
    std::vector<std::string> args;  // after --headless --seconds 1
    std::map<std::string, std::optional<std::string>> environment = {};
  };
  // hist.jsonl, win and stlink, which these cases reach through, are symlinks made per folder
  // below. The "" given for XDG_DATA_HOME only marks the case; the loop replaces it.
  const std::vector<StorageCase> cases = {
      {"trace over the history", {"--storage", "st", "--trace", "st/windows/DoZeze.hist"}},
      {"screenshot over the history",
       {"--storage", "st", "--screenshot", "st/windows/DoZeze.hist@0.5"}},
      {"recording beside the history", {"--storage", "st", "--record", "st/windows/new.wav"}},
      {"trace through a link to the history", {"--storage", "st", "--trace", "hist.jsonl"}},
      {"screenshot through a link to the windows folder",
       {"--storage", "st", "--screenshot", "win/shot.png@0.5"}},
      {"trace through ..", {"--storage", "st", "--trace", "st/../st/windows/DoZeze.hist"}},
      {"storage through a link, trace by the real name",
       {"--storage", "stlink", "--trace", "st/windows/DoZeze.hist"}},
      {"the default storage",
       {"--trace", "data/dozeze/windows/DoZeze.hist"},
       {{"XDG_DATA_HOME", ""}}},
  };
  for (const StorageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = CaseFolder(c.name);
    // Both /st and /data/dozeze get a history. That way the default-storage case, whose storage
    // resolves to data/dozeze, has one to protect, and every case can check that neither changed.
    for (const char* storage : {"/st", "/data/dozeze"}) {
      fs::create_directories(folder + storage + "/windows");
      WriteBytes(folder + storage + "/windows/DoZeze.hist", history);
    }
    // Relative link targets resolve against the link's own folder, which here is the case folder,
    // so they reach st inside it.
    fs::create_symlink("st/windows/DoZeze.hist", folder + "/hist.jsonl");
    fs::create_directory_symlink("st/windows", folder + "/win");
    fs::create_directory_symlink("st", folder + "/stlink");
    std::map<std::string, std::optional<std::string>> environment = c.environment;
    // The case list is built before the folder exists, so the absolute folder/data is filled in
    // here. That makes the default storage folder/data/dozeze.
    if (environment.count("XDG_DATA_HOME") != 0) environment["XDG_DATA_HOME"] = folder + "/data";
    std::vector<std::string> command = {DOZEZE_BINARY, "--headless", "--seconds", "1"};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const Finished run = RunChild(command, {folder, {}, environment});
    // Every case, whichever route it takes into the storage folder, must be refused with 2 and the
    // same phrase.
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_NE(run.errors.find("is in the storage folder"), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    for (const char* storage : {"/st", "/data/dozeze"}) {
      EXPECT_EQ(ReadBytes(folder + storage + "/windows/DoZeze.hist"), history) << storage;
    }
    // The recording and screenshot cases aim at new names, so they are checked by absence rather
    // than by content.
    EXPECT_FALSE(fs::exists(folder + "/st/windows/new.wav"));
    EXPECT_FALSE(fs::exists(folder + "/st/windows/shot.png"));
    EXPECT_EQ(UnfinishedFiles(folder), std::vector<std::string>{});
  }
}

// Runs that would once have gone on silently: each now ends with a reason,
// or goes on and says what it did instead.
TEST(PreRunChecks, WhatCannotBeUsedIsSaid) {
  // Unlike the other tables, this one gives the whole argument list after the binary. That lets
  // the display cases leave out --headless.
  struct SaidCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::optional<std::string>> environment;
    int exitCode;
    const char* says;
    const char* makes;  // a file the run leaves, or ""
  };
  const std::vector<SaidCase> cases = {
      {"no home folder: the user's entry in the password database",
       {"--headless", "--seconds", "1"},
       {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}},
       0,
       "",
       ""},
      {"history cannot be saved: windows is a file",
       {"--headless", "--storage", "st", "--seconds", "1"},
       {},
       0,
       "warning: the handheld cannot save its files",
       ""},
      {"no display, nothing to make: refused",
       {"--storage", "st", "--seconds", "1"},
       {{"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt}},
       1,
       "no display to open a window on",
       ""},
      {"no display, a screenshot to make: headless",
       {"--storage", "st", "--seconds", "1", "--screenshot", "shot.png@0.5"},
       {{"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt}},
       0,
       "running headless",
       "shot.png"},
  };
  for (const SaidCase& c : cases) {
    SCOPED_TRACE(c.name);
#ifndef DZ_TEST_WINDOW_HOST
    // rfind at position 0 is a prefix test. Without DZ_TEST_WINDOW_HOST, the cases beginning "no
    // display" are skipped.
    if (std::string(c.name).rfind("no display", 0) == 0) continue;
#endif
    const std::string folder = CaseFolder(c.name);
    fs::create_directories(folder + "/st");
    // A plain file where the windows folder belongs inside st. That is why the history case
    // expects its warning that the files cannot be saved.
    WriteBytes(folder + "/st/windows", "a file where a folder should be");
    std::vector<std::string> command = {DOZEZE_BINARY};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const Finished run = RunChild(command, {folder, {}, c.environment});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    // An empty makes means the case expects no file, so nothing is checked.
    if (*c.makes != '\0') {
      EXPECT_TRUE(fs::exists(folder + "/" + c.makes));
    }
    // Never a folder made in the working folder for want of a home.
    EXPECT_FALSE(fs::exists(folder + "/dozeze-storage"));
  }
}

}  // namespace
