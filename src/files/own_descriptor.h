// An output named through one of this process's own descriptors:
// /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N. Such a name is
// what the shell already opened (a terminal, a pipe, a file opened with
// `>>`), so it is written through that descriptor, in place, and never
// reopened by the name its link leads to.
#pragma once

#include <optional>
#include <string>

namespace files {

// The descriptor path names, when it names one of this process's; links on
// the way are followed. Whether that descriptor is open is not checked.
std::optional<int> OwnDescriptor(const std::string& path);

// A new descriptor (close-on-exec) for writing to `descriptor`, sharing its
// open file, so its offset and appending; -1 with errno (EBADF when it is
// not open for writing).
int DuplicateForWriting(int descriptor);

}  // namespace files
