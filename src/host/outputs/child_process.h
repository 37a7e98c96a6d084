// A helper program (ffmpeg) that the recorder feeds through its standard
// input. It runs in a process group of its own, so that Ctrl+C in a
// terminal reaches only the emulator, which then ends the recording
// properly instead of losing it. What it says on its standard error is
// kept, not shown: the recorder decides what the user needs of it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace host {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts argv[0] found on PATH, with a pipe as its standard input, nothing
  // as its standard output and its standard error kept (see Said).
  bool Start(const std::vector<std::string>& argv, std::string* error);
  // False once the program has stopped reading.
  bool Write(const void* bytes, std::size_t count);
  // Closes its input, waits for it and returns its exit code (-1 when it
  // died of a signal or never started).
  int Finish();
  // What it wrote on its standard error, up to kSaidLimit bytes; whole once
  // Finish has returned.
  const std::string& Said() const { return said_; }

  // Enough for every line a failing ffmpeg writes at its quietest level.
  static constexpr std::size_t kSaidLimit = 64 * 1024;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::thread listener_;  // reads its standard error into said_
  std::string said_;
};

// Kills every helper program still running, at once. Safe in a signal
// handler: for ending at once.
void KillChildrenNow();

}  // namespace host
