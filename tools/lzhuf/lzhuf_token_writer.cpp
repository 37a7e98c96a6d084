/*
 * Builds an LZHUF stream in memory. StartStream resets the tree and writes the size word. Each
 * symbol is coded from the tree's current shape and then updates the tree. FinishStream pads the
 * last byte. PutBits packs bits most significant first, in the order the decoder's left-aligned
 * buffer reads them.
 */
#include "lzhuf_token_writer.h"

#include <cassert>
#include <utility>

namespace lzhuf {
namespace {

void PutBits(TokenWriter& writer, std::uint32_t value, int count) {
  // The value is masked to count bits. Bits that have moved above pendingCount are already in
  // bytes and are never read again.
  writer.pending = (writer.pending << count) | (value & ((std::uint64_t{1} << count) - 1));
  writer.pendingCount += count;
  while (writer.pendingCount >= 8) {
    writer.pendingCount -= 8;
    writer.bytes.push_back(static_cast<std::uint8_t>(writer.pending >> writer.pendingCount));
  }
}

}  // namespace

void StartStream(TokenWriter& writer, std::uint32_t decodedSize) {
  StartTree(writer.tree);
  writer.bytes.clear();
  writer.pending = 0;
  writer.pendingCount = 0;
  for (int i = 0; i < 4; ++i)
    writer.bytes.push_back(static_cast<std::uint8_t>(decodedSize >> (8 * i)));
}

void WriteSymbol(TokenWriter& writer, int symbol) {
  assert(symbol >= 0 && symbol < kSymbols);
  const Tree& tree = writer.tree;
  // The path from the leaf up to the root gives the bits last first; a
  // node's bit says whether it is the second of its parent's two children.
  std::uint8_t path[kNodes];
  int depth = 0;
  // Siblings sit at child and child + 1, so this difference is always 0 or 1.
  for (int n = tree.parent[kNodes + symbol]; n != kRoot; n = tree.parent[n]) {
    path[depth++] = static_cast<std::uint8_t>(n - tree.child[tree.parent[n]]);
  }
  while (depth > 0) PutBits(writer, path[--depth], 1);
  UpdateTree(writer.tree, symbol);
}

void WriteLiteral(TokenWriter& writer, std::uint8_t byte) {
  WriteSymbol(writer, byte);
}

void WriteMatch(TokenWriter& writer, int length, int distance) {
  assert(length >= kShortestMatch && length <= kLongestMatch);
  assert(distance >= 0 && distance < kWindowSize);
  WriteSymbol(writer, LengthSymbol(length));
  // Distance 100 has upper 1 and low 36. Value 1 has a 4-bit code, so after the length symbol the
  // match takes 4 code bits and then 6 low bits.
  const int upper = distance >> 6;
  PutBits(writer, kDistanceCode.code[upper], kDistanceCode.length[upper]);
  PutBits(writer, static_cast<std::uint32_t>(distance & 63), 6);
}

std::vector<std::uint8_t> FinishStream(TokenWriter& writer) {
  if (writer.pendingCount > 0) PutBits(writer, 0, 8 - writer.pendingCount);
  // The bytes are moved out, so StartStream must run again before the writer is reused.
  return std::move(writer.bytes);
}

}  // namespace lzhuf
