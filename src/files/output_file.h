// A file the user asked for (a screenshot, a recording, a trace, a tool's
// output), written so that nothing already there is lost: the bytes go into
// a new file beside the target, which is renamed over the target only once
// it is complete. A failure removes only that new file. A device or a pipe
// named as the target, or a descriptor the process was given (/dev/stdout
// onto whatever the shell opened), is written in place as a stream and
// never removed; a folder is refused.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "files/unfinished_slots.h"

namespace files {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Discard(); }

  // Makes the place to write; false with "cannot write TARGET: reason".
  bool Open(const std::string& target, std::string* error);

  const std::string& Target() const { return target_; }
  // Where the bytes go: the new file, or the target itself when in place.
  const std::string& WritePath() const { return writePath_; }
  // A device, a pipe or a given descriptor, written as a stream: no
  // seeking, nothing to rename.
  bool InPlace() const { return inPlace_; }
  // The open stream for writing (null before Open).
  std::FILE* Stream() const { return stream_; }

  // Flushes and closes the stream, then moves the new file over the
  // target. False with a one-line error naming the target and the reason;
  // the new file is then removed.
  bool Commit(std::string* error);
  // Closes the stream and removes the new file; the target is untouched.
  void Discard();

 private:
  std::string target_;     // where the finished file goes (links resolved)
  std::string writePath_;  // the new file, or target_ when in place
  std::FILE* stream_ = nullptr;
  bool inPlace_ = false;
  bool open_ = false;
  int mode_ = 0666;  // permissions for the finished file
};

// Whether an output can be written at path: its folder exists and can be
// written to, and the path is not a folder. False with a one-line reason.
bool CheckOutputPath(const std::string& path, std::string* error);

// Whether two paths name the same file: the same inode when both exist,
// else the same place once made absolute and links resolved.
bool SameFile(const std::string& a, const std::string& b);

// The folder an output at path is written in (links followed).
std::string FolderOfOutput(const std::string& path);
// The file an output at path replaces (links followed).
std::string PlaceOfOutput(const std::string& path);

// Removes every new file not yet committed or discarded, in this process.
// Safe in a signal handler: for ending at once without leaving partial files.
Removal RemoveUnfinishedOutputs();

}  // namespace files
