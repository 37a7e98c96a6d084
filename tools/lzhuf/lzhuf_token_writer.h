// Writes LZHUF tokens: literals and (length, distance) matches coded with the
// adaptive tree and the distance prefix code, behind the 32-bit size word.
// The encoder uses it, and so do tests that need streams no encoder would
// make (a match running past the size, a first match into the preset spaces).
#pragma once

#include <cstdint>
#include <vector>

#include "lzhuf_tree.h"

namespace lzhuf {

struct TokenWriter {
  Tree tree;
  std::vector<std::uint8_t> bytes;
  std::uint64_t pending = 0;  // bits not yet in bytes, right-aligned
  int pendingCount = 0;
};

// Resets the tree and writes the size word (little-endian).
void StartStream(TokenWriter& writer, std::uint32_t decodedSize);

// Any symbol 0-313: literal bytes, then match lengths 3-60.
void WriteSymbol(TokenWriter& writer, int symbol);

void WriteLiteral(TokenWriter& writer, std::uint8_t byte);

// A copy of `length` (3-60) bytes starting distance + 1 (1-4096) bytes back.
void WriteMatch(TokenWriter& writer, int length, int distance);

// Pads the last byte with zero bits and hands the stream over.
std::vector<std::uint8_t> FinishStream(TokenWriter& writer);

}  // namespace lzhuf
