/*
 * Decodes an LZHUF stream the plain way. Input feeds bits and bytes from a 16-bit buffer, and each
 * symbol is found by walking the adaptive tree from the root one bit at a time. After each symbol
 * the tree is updated just as the token writer updates it, so both sides keep the same tree shape.
 * Literals go straight out. A match length is followed by a distance whose upper six bits come
 * from a prefix code looked up by the next byte. Every output byte also enters the window, where
 * later matches copy from it.
 */
#include "lzhuf_reference.h"

#include "lzhuf_tree.h"

namespace lzhuf {
namespace {

struct Input {
  std::span<const std::uint8_t> source;
  // Reading starts past the 4-byte size word.
  std::size_t position = 4;
  std::uint16_t buffer = 0;
  std::uint8_t count = 0;
};

void Fill(Input& in) {
  // Bits stay left-aligned and the buffer is refilled to 9-16 bits. With count 0, the next byte
  // fills the high half and count becomes 8; the byte after that fills the low half and count
  // becomes 16. Past the end of the source, zero bytes are fed.
  while (in.count <= 8) {
    const unsigned byte = in.position < in.source.size() ? in.source[in.position++] : 0;
    in.buffer = static_cast<std::uint16_t>(in.buffer | (byte << (8 - in.count)));
    in.count = static_cast<std::uint8_t>(in.count + 8);
  }
}

int Bit(Input& in) {
  Fill(in);
  const int bit = in.buffer >> 15;
  in.buffer = static_cast<std::uint16_t>(in.buffer << 1);
  --in.count;
  return bit;
}

int Byte(Input& in) {
  Fill(in);
  const int byte = in.buffer >> 8;
  in.buffer = static_cast<std::uint16_t>(in.buffer << 8);
  in.count = static_cast<std::uint8_t>(in.count - 8);
  return byte;
}

// Decoding tables made from the encoding ones: every first byte that starts
// with a value's code selects that value.
struct DistanceDecoding {
  std::array<std::uint8_t, 256> upper;
  std::array<std::uint8_t, 256> length;
};

// Each code, left-aligned in a byte, covers 256 >> bits first bytes. Value 0 has the 3-bit code 0,
// so bytes 0-31 all give upper 0 and length 3.
constexpr DistanceDecoding MakeDistanceDecoding() {
  DistanceDecoding d{};
  for (int value = 0; value < 64; ++value) {
    const int bits = kDistanceCode.length[value];
    const int first = kDistanceCode.code[value] << (8 - bits);
    for (int b = first; b < first + (256 >> bits); ++b) {
      d.upper[b] = static_cast<std::uint8_t>(value);
      d.length[b] = static_cast<std::uint8_t>(bits);
    }
  }
  return d;
}

constexpr DistanceDecoding kDecoding = MakeDistanceDecoding();

}  // namespace

std::uint32_t DecodeReference(std::span<const std::uint8_t> source,
                              std::span<std::uint8_t> destination, ReferenceWindow& window) {
  Input in{source};
  Tree tree;
  StartTree(tree);
  // Only the preset spaces are reset. The 60 positions after them keep whatever the previous
  // stream left there.
  for (int i = 0; i < kFirstWrite; ++i) window.bytes[i] = ' ';
  int r = kFirstWrite;
  std::uint32_t size = 0;
  // The size word is read little-endian. If the source is shorter than 4 bytes, the missing bytes
  // count as zero.
  for (std::size_t i = 0; i < 4 && i < source.size(); ++i)
    size |= std::uint32_t{source[i]} << (8 * i);
  std::size_t stored = 0;
  std::uint64_t produced = 0;
  auto emit = [&](std::uint8_t b) {
    // Bytes past the destination are dropped, but they are still counted and still enter the
    // window.
    if (stored < destination.size()) destination[stored++] = b;
    window.bytes[r] = b;
    r = (r + 1) & kWindowMask;
    ++produced;
  };
  // The size is checked only between tokens, so a match can take produced past it.
  while (produced < size) {
    int node = tree.child[kRoot];
    while (node < kNodes) node = tree.child[node + Bit(in)];
    const int c = node - kNodes;
    UpdateTree(tree, c);
    if (c < 256) {
      emit(static_cast<std::uint8_t>(c));
      continue;
    }
    unsigned b = static_cast<unsigned>(Byte(in));
    const unsigned upper = kDecoding.upper[b];
    const int bits = kDecoding.length[b];
    // Byte consumed the code plus 8 - bits of the low bits, and bits - 2 more make six. A 3-bit
    // code left 5 low bits and needs one more; an 8-bit code needs all six.
    for (int k = 0; k < bits - 2; ++k) b = ((b << 1) + static_cast<unsigned>(Bit(in))) & 0xFFFF;
    const int distance = static_cast<int>((upper << 6) | (b & 63));
    const int start = (r - distance - 1) & kWindowMask;
    // The copy goes one byte at a time, so a source that overlaps the write position repeats bytes
    // written moments before.
    for (int k = 0; k < SymbolLength(c); ++k) emit(window.bytes[(start + k) & kWindowMask]);
  }
  return static_cast<std::uint32_t>(produced);
}

}  // namespace lzhuf
