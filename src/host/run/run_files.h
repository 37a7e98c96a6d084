// The files around a run of the emulator: the handheld's storage folder,
// what killed runs left unfinished, the input script and the trace.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "files/output_file.h"
#include "files/stdio_stream.h"
#include "host/command_line/options.h"
#include "host/run/input_queue.h"
#include "host/run/input_script.h"

namespace host {

// The storage folder when none is given; empty when no home folder is
// known at all (then the user must name one).
std::string StorageFolder(const Options& options);

// Removes the unfinished files that a killed run of this or another program
// left of what this run writes: its outputs' (and a recording's ffmpeg
// lines'), and any in the handheld's folder. Each one removed is a line on
// err.
void RemoveLeftParts(const Options& options, const std::string& storage, std::ostream& err);

// Reads the input script at path into queue, its taps checked against the
// screen; false with one line on err when it cannot be read or is refused.
bool LoadScript(const std::string& path, ScreenSize screen, InputQueue& queue, std::ostream& err);

// The device's trace, written as an output: beside its target until the run
// is over.
class TraceOutput {
 public:
  bool Open(const std::string& path, std::string* error);
  std::ostream* Stream() { return stream_.get(); }
  bool Finish(std::string* error);

 private:
  files::OutputFile file_;
  std::unique_ptr<files::StdioBuffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

}  // namespace host
