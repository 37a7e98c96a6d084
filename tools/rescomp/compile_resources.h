// From manifest entries to the bytes the program embeds: pictures are checked
// to be 8-bit BMP files and compressed, everything else is taken as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "manifest.h"

namespace rescomp {

struct CompiledResource {
  std::string type;
  int id = 0;
  std::vector<std::uint8_t> bytes;
};

// Compression of a picture file: the decoded size word, then the stream.
using Compressor = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)>;

// Looks for each source in the folders in order. A missing optional source is
// skipped and named in *skipped. Gives nothing and a message on the first
// failure.
std::optional<std::vector<CompiledResource>> CompileResources(
    const std::vector<ManifestEntry>& entries, const std::vector<std::string>& folders,
    const Compressor& compress, std::vector<std::string>* skipped, std::string* error);

}  // namespace rescomp
