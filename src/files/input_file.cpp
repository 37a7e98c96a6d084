#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace files {

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1u << 20;
  constexpr std::uint64_t kKiB = 1u << 10;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadInputFile(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes,
                   std::string* error) {
  // Opened without blocking, so that a pipe with no writer is refused
  // rather than waited on.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  std::string problem;
  if (fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = "it is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > limit) {
    problem =
        std::to_string(info.st_size) + " bytes, more than the " + SizeText(limit) + " allowed";
  }
  if (!problem.empty()) {
    close(fd);
    *error = "cannot read " + path + ": " + problem;
    return false;
  }
  // Read straight into the result. The file may grow while it is read: one
  // byte of room past its size tells, and it never grows past the limit.
  std::size_t have = 0;
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    if (have == bytes.size()) {
      if (have > limit) {
        problem = "it grew past the " + SizeText(limit) + " allowed";
        break;
      }
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(2 * have, limit + 1)));
    }
    ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = std::strerror(errno);
      break;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  close(fd);
  if (!problem.empty()) {
    *error = "cannot read " + path + ": " + problem;
    return false;
  }
  return true;
}

}  // namespace files
