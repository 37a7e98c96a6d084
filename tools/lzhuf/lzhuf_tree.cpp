/*
 * Keeps the adaptive Huffman tree with its nodes in non-decreasing count order. An update adds one
 * to each count from the symbol's leaf up to the root. When a new count would break the order,
 * that node trades places with the last node of lower count. StartTree must run before the first
 * update.
 */
#include "lzhuf_tree.h"

namespace lzhuf {

void StartTree(Tree& tree) {
  for (int s = 0; s < kSymbols; ++s) {
    tree.frequency[s] = 1;
    tree.child[s] = static_cast<std::uint16_t>(s + kNodes);
    tree.parent[kNodes + s] = s;
  }
  // Node 314 joins leaves 0 and 1 with count 2, and so on up to root 626, whose count is 314.
  for (int i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
    tree.frequency[j] = static_cast<std::uint16_t>(tree.frequency[i] + tree.frequency[i + 1]);
    tree.child[j] = static_cast<std::uint16_t>(i);
    tree.parent[i] = tree.parent[i + 1] = j;
  }
  tree.frequency[kNodes] = 0xFFFF;
  tree.parent[kRoot] = 0;
}

void RebuildTree(Tree& tree) {
  auto& f = tree.frequency;
  auto& c = tree.child;
  int next = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (c[i] >= kNodes) {
      // Leaves are gathered at the front in node order. Their counts are halved rounding up, so a
      // count of 1 stays 1.
      f[next] = static_cast<std::uint16_t>((f[i] + 1) / 2);
      c[next] = c[i];
      ++next;
    }
  }
  for (int i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
    const auto sum = static_cast<std::uint16_t>(f[i] + f[i + 1]);
    // The scan stops at the first count not above the sum, so the new node goes after any equal
    // counts and the later nodes shift up one place.
    int k = j - 1;
    while (sum < f[k]) --k;
    ++k;
    for (int m = j; m > k; --m) {
      f[m] = f[m - 1];
      c[m] = c[m - 1];
    }
    f[k] = sum;
    c[k] = static_cast<std::uint16_t>(i);
  }
  // Parents are rebuilt wholly from the child links.
  for (int n = 0; n < kNodes; ++n) {
    const int a = c[n];
    tree.parent[a] = n;
    if (a < kNodes) tree.parent[a + 1] = n;
  }
}

void UpdateTree(Tree& tree, int symbol) {
  auto& f = tree.frequency;
  if (f[kRoot] == kRebuildAt) RebuildTree(tree);
  int n = tree.parent[kNodes + symbol];
  do {
    const std::uint16_t k = ++f[n];
    // With counts 3, 3, 3, 5 from node n on, n rises to 4. l stops at the last 3, the two subtrees
    // swap places, and the walk goes on from l.
    if (k > f[n + 1]) {
      int l = n + 1;
      while (f[l + 1] < k) ++l;
      f[n] = f[l];
      f[l] = k;
      const int a = tree.child[n];
      tree.parent[a] = l;
      if (a < kNodes) tree.parent[a + 1] = l;
      const int b = tree.child[l];
      tree.child[l] = static_cast<std::uint16_t>(a);
      tree.parent[b] = n;
      if (b < kNodes) tree.parent[b + 1] = n;
      tree.child[n] = static_cast<std::uint16_t>(b);
      n = l;
    }
    n = tree.parent[n];
  } while (n != 0);
}

}  // namespace lzhuf
