// Whole-file reading and writing for the dozeze-tool commands. Inputs are
// regular files of at most kToolInputLimit bytes, refused before reading;
// outputs are written beside their target and moved over it when whole
// (see host/output_file.h). Failures come back as a one-line message naming
// the file and the reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Larger than any picture, module or stream of the program by far.
inline constexpr std::uint64_t kToolInputLimit = 64u << 20;

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

// Checked before any work: the output is not the input, and CheckOutput.
// Returns the exit status to end with (2: the command line names the same
// file twice, 1: the output cannot be written), 0 when the command may go on.
int CheckOutputAgainstInput(const std::string& input, const std::string& output,
                            std::string& error);

// Checked before any work: the output can be written where it is to go.
// Unfinished files of that output that killed runs left are removed, each
// named on stderr.
bool CheckOutput(const std::string& output, std::string& error);

// Megabytes of memory for a command's output, left unfilled. Asked for in
// large pages where the system offers them: each fault then maps 2 MiB, not
// 4 KiB, and the small pages' faults cost a decode a fifth of its time.
class LargeBuffer {
 public:
  explicit LargeBuffer(std::size_t size);
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  std::uint8_t* data() { return data_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  std::uint8_t* data_;
  std::size_t size_;
};
