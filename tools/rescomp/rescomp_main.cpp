// dozeze-rescomp MANIFEST OUT.cpp FOLDER...: compiles the resources listed in
// the manifest, looking for their sources in the folders in order, into a C++
// source. The output is only rewritten when it changes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "compile_resources.h"
#include "lzhuf_encoder.h"
#include "manifest.h"
#include "resource_source.h"

int main(int argc, char** argv) {
  // Wrong usage exits with 2, and every other failure exits with 1.
  if (argc < 4) {
    std::fprintf(stderr, "usage: dozeze-rescomp MANIFEST OUT.cpp FOLDER...\n");
    return 2;
  }
  std::ifstream manifestFile(argv[1]);
  const std::string text{std::istreambuf_iterator<char>(manifestFile), {}};
  // The manifest is read whole. Only a stream error, not reaching end of file, is reported as
  // unreadable.
  if (!manifestFile.good() && !manifestFile.eof()) {
    std::fprintf(stderr, "dozeze-rescomp: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  const auto entries = rescomp::ParseManifest(text, &error);
  if (!entries) {
    std::fprintf(stderr, "dozeze-rescomp: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Every argument from the third on is a folder, and their order is the search order for sources.
  const std::vector<std::string> folders(argv + 3, argv + argc);
  std::vector<std::string> skipped;
  // The lambda adapts LzhufEncode to the Compressor signature, so pictures get its output.
  const auto compiled = rescomp::CompileResources(
      *entries, folders, [](std::span<const std::uint8_t> b) { return LzhufEncode(b); }, &skipped,
      &error);
  if (!compiled) {
    std::fprintf(stderr, "dozeze-rescomp: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Skipped optional sources are reported only as warnings, after compiling has succeeded.
  for (const std::string& name : skipped) {
    std::fprintf(stderr, "dozeze-rescomp: optional %s not found, left out\n", name.c_str());
  }
  const std::string source = rescomp::ResourceSource(*compiled);
  std::ifstream old(argv[2], std::ios::binary);
  // When the existing file already holds the same text, it is left untouched, so its timestamp
  // does not change and whatever depends on it is not rebuilt.
  if (old && std::string{std::istreambuf_iterator<char>(old), {}} == source) return 0;
  std::ofstream out(argv[2], std::ios::binary);
  out << source;
  if (!out) {
    std::fprintf(stderr, "dozeze-rescomp: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
