#include "assets/lzhuf.h"

#include <bit>
#include <cstring>

#include "platform/forbidden.h"

namespace {

constexpr std::uint32_t kWindowSize = 4096;
constexpr std::uint32_t kWindowMask = kWindowSize - 1;
constexpr std::uint32_t kLongestMatch = 60;
constexpr std::uint32_t kFirstWrite = kWindowSize - kLongestMatch;  // 4036
constexpr std::uint32_t kSymbols = 314;                             // 256 literals, 58 lengths
constexpr std::uint32_t kNodes = 2 * kSymbols - 1;                  // 627
constexpr std::uint32_t kRoot = kNodes - 1;                         // 626
constexpr std::uint16_t kRebuildAt = 0x8000;

// Decoding tables of the distance prefix code, made from its canonical rule:
// groups of upper-bit values share a code length, and a value whose code has
// m bits covers 2^(8 - m) consecutive first bytes.
struct DistanceTables {
  std::uint8_t upper[256];
  std::uint8_t length[256];
};

constexpr DistanceTables MakeDistanceTables() {
  constexpr int kGroupValues[] = {1, 3, 8, 12, 24, 16};
  DistanceTables tables{};
  int firstByte = 0;
  int value = 0;
  for (int group = 0; group < 6; ++group) {
    const int codeLength = 3 + group;
    for (int i = 0; i < kGroupValues[group]; ++i, ++value) {
      for (int b = 0; b < (256 >> codeLength); ++b, ++firstByte) {
        tables.upper[firstByte] = static_cast<std::uint8_t>(value);
        tables.length[firstByte] = static_cast<std::uint8_t>(codeLength);
      }
    }
  }
  return tables;
}

constexpr DistanceTables kDistance = MakeDistanceTables();
static_assert(kDistance.upper[0x2F] == 1 && kDistance.upper[0x30] == 2);
static_assert(kDistance.upper[0x50] == 4 && kDistance.length[0x57] == 5);
static_assert(kDistance.upper[0xFF] == 63 && kDistance.length[0xF0] == 8);

// Kept quirk: the window's tail carries over from one stream to the next.
// The one decoder state of the process. Positions 4036-4095 of the window
// keep what the previous stream left there.
std::uint8_t Window[kWindowSize];
// Node counts, then 0xFFFF sentinels: the first ends every upward search,
// the other three let that search read four counts at a time.
std::uint16_t Frequency[kNodes + 4];
std::uint16_t Child[kNodes];  // >= kNodes: leaf of symbol (value - kNodes)
std::int32_t Parent[kNodes + kSymbols];

// The coded bits, top-aligned in a 64-bit word so that one refill serves a
// whole symbol. The bit sequence is exactly the source's bytes, most
// significant bit first, followed by zero bytes for ever.
struct BitInput {
  const std::uint8_t* source;
  std::uint32_t length;
  std::uint32_t position;
  std::uint64_t bits;
  std::uint32_t count;
};

// Brings the count above 56. Bits below the count may already hold the next
// source bits; OR-ing the same bits in again leaves them unchanged.
inline void Refill(BitInput& in) {
  if (in.count > 56) return;
  if (in.length - in.position >= 8) {
    const std::uint8_t* p = in.source + in.position;
    const std::uint64_t next = (std::uint64_t{p[0]} << 56) | (std::uint64_t{p[1]} << 48) |
                               (std::uint64_t{p[2]} << 40) | (std::uint64_t{p[3]} << 32) |
                               (std::uint64_t{p[4]} << 24) | (std::uint64_t{p[5]} << 16) |
                               (std::uint64_t{p[6]} << 8) | std::uint64_t{p[7]};
    in.bits |= next >> in.count;
    const std::uint32_t taken = (64 - in.count) >> 3;
    in.position += taken;
    in.count += taken * 8;
    return;
  }
  while (in.count <= 56) {
    const std::uint64_t byte = in.position < in.length ? in.source[in.position++] : 0;
    in.bits |= byte << (56 - in.count);
    in.count += 8;
  }
}

inline std::uint32_t TakeBits(BitInput& in, std::uint32_t n) {
  const auto value = static_cast<std::uint32_t>(in.bits >> (64 - n));
  in.bits <<= n;
  in.count -= n;
  return value;
}

void StartTree() {
  for (std::uint32_t s = 0; s < kSymbols; ++s) {
    Frequency[s] = 1;
    Child[s] = static_cast<std::uint16_t>(s + kNodes);
    Parent[kNodes + s] = static_cast<std::int32_t>(s);
  }
  for (std::uint32_t i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    Frequency[j] = static_cast<std::uint16_t>(Frequency[i] + Frequency[i + 1]);
    Child[j] = static_cast<std::uint16_t>(i);
    Parent[i] = Parent[i + 1] = static_cast<std::int32_t>(j);
  }
  for (std::uint32_t i = kNodes; i < kNodes + 4; ++i) Frequency[i] = 0xFFFF;
  Parent[kRoot] = 0;
}

// Halves every leaf count and builds the tree again from the leaves, each new
// node placed after every node of equal count.
void RebuildTree() {
  std::uint32_t next = 0;
  for (std::uint32_t i = 0; i < kNodes; ++i) {
    if (Child[i] >= kNodes) {
      Frequency[next] = static_cast<std::uint16_t>((Frequency[i] + 1) / 2);
      Child[next] = Child[i];
      ++next;
    }
  }
  for (std::uint32_t i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
    const auto f = static_cast<std::uint16_t>(Frequency[i] + Frequency[i + 1]);
    std::uint32_t k = j;
    while (f < Frequency[k - 1]) --k;
    std::memmove(&Frequency[k + 1], &Frequency[k], (j - k) * sizeof Frequency[0]);
    std::memmove(&Child[k + 1], &Child[k], (j - k) * sizeof Child[0]);
    Frequency[k] = f;
    Child[k] = static_cast<std::uint16_t>(i);
  }
  for (std::uint32_t n = 0; n < kNodes; ++n) {
    const std::uint32_t a = Child[n];
    Parent[a] = static_cast<std::int32_t>(n);
    if (a < kNodes) Parent[a + 1] = static_cast<std::int32_t>(n);
  }
}

// The last index from `from` on whose count is below k (from - 1 when there
// is none), for a k below 0x8000. Counts are sorted, so the counts below k
// are a prefix; four are compared at a time as 16-bit lanes of one word.
inline std::uint32_t LastBelow(std::uint32_t from, std::uint16_t k) {
  constexpr std::uint64_t kHigh = 0x8000800080008000u;
  const std::uint64_t ks = k * 0x0001000100010001u;
  for (;; from += 4) {
    const std::uint16_t* f = &Frequency[from];
    const std::uint64_t lanes = std::uint64_t{f[0]} | (std::uint64_t{f[1]} << 16) |
                                (std::uint64_t{f[2]} << 32) | (std::uint64_t{f[3]} << 48);
    // A lane's top bit ends up set when the lane is at least k: for lanes
    // below 0x8000 by a borrow-free subtraction, for the others directly.
    const std::uint64_t atLeast = ((((lanes & ~kHigh) | kHigh) - ks) | lanes) & kHigh;
    if (atLeast != 0)
      return from + (static_cast<std::uint32_t>(std::countr_zero(atLeast)) >> 4) - 1;
  }
}

// Counts one more use of the symbol on its way up to the root, keeping the
// counts non-decreasing by node index by swapping a node that outgrew its
// neighbours with the last node of its old count.
inline void UpdateTree(std::uint32_t symbol) {
  if (Frequency[kRoot] == kRebuildAt) RebuildTree();
  auto n = static_cast<std::uint32_t>(Parent[kNodes + symbol]);
  do {
    const std::uint16_t k = ++Frequency[n];
    if (k > Frequency[n + 1]) {
      // Only the root reaches 0x8000, and the sentinel keeps it from here.
      const std::uint32_t l = LastBelow(n + 2, k);
      Frequency[n] = Frequency[l];
      Frequency[l] = k;
      const std::uint32_t a = Child[n];
      Parent[a] = static_cast<std::int32_t>(l);
      if (a < kNodes) Parent[a + 1] = static_cast<std::int32_t>(l);
      const std::uint32_t b = Child[l];
      Child[l] = static_cast<std::uint16_t>(a);
      Parent[b] = static_cast<std::int32_t>(n);
      if (b < kNodes) Parent[b + 1] = static_cast<std::int32_t>(n);
      Child[n] = static_cast<std::uint16_t>(b);
      n = l;
    }
    n = static_cast<std::uint32_t>(Parent[n]);
  } while (n != 0);
}

inline std::uint32_t DecodeSymbol(BitInput& in) {
  Refill(in);
  std::uint32_t node = Child[kRoot];
  while (node < kNodes) {
    if (in.count == 0) Refill(in);  // only a tree deeper than 57 levels gets here
    node = Child[node + static_cast<std::uint32_t>(in.bits >> 63)];
    in.bits <<= 1;
    --in.count;
  }
  const std::uint32_t symbol = node - kNodes;
  UpdateTree(symbol);
  return symbol;
}

inline std::uint32_t DecodeDistance(BitInput& in) {
  Refill(in);
  const std::uint32_t first = TakeBits(in, 8);
  const std::uint32_t codeLength = kDistance.length[first];
  const std::uint32_t more = TakeBits(in, codeLength - 2);
  const std::uint32_t low = ((first << (codeLength - 2)) | more) & 63;
  return (std::uint32_t{kDistance.upper[first]} << 6) | low;
}

}  // namespace

std::uint32_t LzhufDecode(const std::uint8_t* source, std::uint32_t sourceLength,
                          std::uint8_t* destination, std::uint32_t capacity) {
  BitInput in{source, sourceLength, 4, 0, 0};
  std::uint32_t stored = 0;
  StartTree();
  std::memset(Window, ' ', kFirstWrite);
  std::uint32_t r = kFirstWrite;

  if (sourceLength < 4) in.length = 4;  // a short size word reads as zeros; no coded bits
  std::uint32_t size = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (i < sourceLength) size |= std::uint32_t{source[i]} << (8 * i);
  }
  if (size == 0) return 0;

  // 64 bits, so that a size word close to 2^32 cannot wrap the count and
  // decode on past it.
  std::uint64_t produced = 0;
  while (produced < size) {
    const std::uint32_t c = DecodeSymbol(in);
    if (c < 256) {
      Window[r] = static_cast<std::uint8_t>(c);
      r = (r + 1) & kWindowMask;
      if (stored < capacity) destination[stored++] = static_cast<std::uint8_t>(c);
      ++produced;
      continue;
    }
    const std::uint32_t length = c - 253;
    std::uint32_t s = (r - DecodeDistance(in) - 1) & kWindowMask;
    produced += length;
    // Whole-block copy when neither range wraps, the source ends before the
    // write position (no self-repeating overlap) and all of it is stored.
    if (s + length <= r && r + length <= kWindowSize && capacity - stored >= length) {
      std::memcpy(Window + r, Window + s, length);
      std::memcpy(destination + stored, Window + s, length);
      stored += length;
      r += length;
      r &= kWindowMask;
      continue;
    }
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint8_t b = Window[s];
      s = (s + 1) & kWindowMask;
      Window[r] = b;
      r = (r + 1) & kWindowMask;
      if (stored < capacity) destination[stored++] = b;
    }
  }
  return static_cast<std::uint32_t>(produced);
}
