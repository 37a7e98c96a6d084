/*
 * Implements the whole-file helpers. Reads go through files::ReadInputFile with the tool's size
 * limit. Writes go through files::OutputFile, which is opened, filled and then either committed or
 * discarded. The output checks run before a command starts its work. LargeBuffer holds an unfilled
 * block aligned to a 2 MiB page and rounded up to whole pages, which its destructor frees.
 */
#include "tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include <sys/mman.h>

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/unfinished_parts.h"

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  return files::ReadInputFile(path, kToolInputLimit, bytes, &error);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
  files::OutputFile file;
  if (!file.Open(path, &error)) return false;
  // An empty span skips fwrite, so a zero-byte output still goes through Commit. After a short
  // write, the partial output is discarded rather than committed.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    file.Discard();
    return false;
  }
  return file.Commit(&error);
}

int CheckOutputAgainstInput(const std::string& input, const std::string& output,
                            std::string& error) {
  // The same-file test comes first, so naming one file twice returns 2 even when the output path
  // could not be written either.
  if (files::SameFile(input, output)) {
    error = output + " is also the input: it would be overwritten";
    return 2;
  }
  return CheckOutput(output, error) ? 0 : 1;
}

bool CheckOutput(const std::string& output, std::string& error) {
  if (!files::CheckOutputPath(output, &error)) return false;
  // Stale unfinished parts are removed only after the path itself has passed its check.
  for (const std::string& removed : files::RemoveStaleParts(output)) {
    std::cerr << "dozeze-tool: " << removed << "\n";
  }
  return true;
}

namespace {
constexpr std::size_t kLargePage = 2u << 20;
}

LargeBuffer::LargeBuffer(std::size_t size) : size_(size) {
  // aligned_alloc needs a size that is a multiple of the alignment. A 3 MiB request rounds up to 4
  // MiB, and a size of 0 still gets one whole page.
  const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
  data_ =
      static_cast<std::uint8_t*>(std::aligned_alloc(kLargePage, rounded ? rounded : kLargePage));
  if (data_ == nullptr) throw std::bad_alloc();
  // Only advice: without large pages the memory is the same, in small ones.
  madvise(data_, rounded, MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer() {
  std::free(data_);
}
