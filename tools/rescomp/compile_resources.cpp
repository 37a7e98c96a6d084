/*
 * Turns manifest entries into compiled resources in manifest order. Each source file is found in
 * the first folder that holds it and read whole. Picture entries must decode as BMP and are then
 * replaced by the compressor's output. Any other type keeps its bytes unchanged. The first missing
 * required source, unreadable file or bad picture stops the run with a message.
 */
#include "compile_resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bmp_file.h"

namespace rescomp {
namespace {

constexpr const char* kPictureType = "LZBITMAP";

// The folders are tried in the given order, so a file in an earlier folder hides one of the same
// name in a later folder.
std::optional<std::string> FindSource(const std::string& name,
                                      const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    if (std::filesystem::is_regular_file(path)) return path.string();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<CompiledResource>> CompileResources(
    const std::vector<ManifestEntry>& entries, const std::vector<std::string>& folders,
    const Compressor& compress, std::vector<std::string>* skipped, std::string* error) {
  std::vector<CompiledResource> compiled;
  for (const ManifestEntry& entry : entries) {
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(entry.line) + ": " + entry.source + ": " + why;
      return std::nullopt;
    };
    const std::optional<std::string> path = FindSource(entry.source, folders);
    if (!path) {
      if (entry.optional) {
        if (skipped) skipped->push_back(entry.source);
        continue;
      }
      return fail("not found");
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Reaching end of file is the normal way the read stops, so only a stream error without end of
    // file counts as a failure.
    if (!in.good() && !in.eof()) return fail("cannot be read");
    if (entry.type == kPictureType) {
      std::string why;
      // Decoding only checks the picture. The file's own bytes, not the decoded pixels, are what
      // gets compressed.
      if (!art::DecodeBmp(bytes, &why)) return fail(why);
      bytes = compress(bytes);
    }
    compiled.push_back({entry.type, entry.id, std::move(bytes)});
  }
  return compiled;
}

}  // namespace rescomp
