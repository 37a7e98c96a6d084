// The adaptive Huffman tree that LZHUF literals and match lengths share. The
// encoder and the decoder keep identical copies by updating after every
// symbol in the same way.
#pragma once

#include <array>
#include <cstdint>

#include "lzhuf_format.h"

namespace lzhuf {

struct Tree {
  // Node counts, non-decreasing by index; the extra last entry is a 0xFFFF
  // sentinel that ends every upward search.
  std::array<std::uint16_t, kNodes + 1> frequency;
  // >= kNodes: the node is the leaf of symbol (value - kNodes); otherwise
  // the node's children are nodes value and value + 1.
  std::array<std::uint16_t, kNodes> child;
  // Below kNodes: the parent of each node (the root's is 0). From kNodes
  // on: the leaf node of each symbol.
  std::array<std::int32_t, kNodes + kSymbols> parent;
};

// Every symbol counted once, paired off in symbol order.
void StartTree(Tree& tree);

// One more use of the symbol; rebuilds first when the root count is 0x8000.
void UpdateTree(Tree& tree, int symbol);

// Halves the leaf counts and rebuilds the inner nodes.
void RebuildTree(Tree& tree);

}  // namespace lzhuf
