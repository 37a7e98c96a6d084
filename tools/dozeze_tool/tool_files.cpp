#include "tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "host/input_file.h"
#include "host/output_file.h"

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  return host::ReadInputFile(path, kToolInputLimit, bytes, &error);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
  host::OutputFile file;
  if (!file.Open(path, &error)) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    file.Discard();
    return false;
  }
  return file.Commit(&error);
}

int CheckOutputAgainstInput(const std::string& input, const std::string& output,
                            std::string& error) {
  if (host::SameFile(input, output)) {
    error = output + " is also the input: it would be overwritten";
    return 2;
  }
  return host::CheckOutputPath(output, &error) ? 0 : 1;
}

bool IsStandardOutput(const std::string& path) {
  struct stat target {};
  struct stat out {};
  if (::stat(path.c_str(), &target) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return false;
  return target.st_dev == out.st_dev && target.st_ino == out.st_ino;
}
