// Files the user hands in (input scripts, the tool's inputs): only regular
// files of a stated size, checked before a byte is read, so that a device
// such as /dev/zero or a folder is refused rather than read for ever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

// Reads the whole of path when it is a regular file of at most limit bytes.
// False with a one-line error naming the file and the reason.
bool ReadInputFile(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes,
                   std::string* error);

// "64 MiB", "1 MiB", "512 bytes": a limit as the messages state it.
std::string SizeText(std::uint64_t bytes);

}  // namespace files
