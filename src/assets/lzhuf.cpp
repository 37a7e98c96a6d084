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
// The one decoder state of the process, as separate file-local arrays rather
// than one record: the compiler then knows which call changes which array,
// and the decode compiles to the blocks the device's pace charges. In one
// record the same decode compiles to about 4% fewer blocks (picture 1000
// costs 4 device milliseconds less), which shifts every later event of a run. Positions 4036-4095
// of the window keep what the previous stream left there.
std::uint8_t Window[kWindowSize];
// A spare position past the tree: counting it changes nothing, as it never
// passes the 0xFFFF after it. It pads short paths to a whole number of steps.
constexpr std::uint32_t kSpare = kNodes + 8;
// Node counts, then 0xFFFF sentinels: the first ends every upward search,
// the other seven let that search read eight counts at a time. Then the
// spare's count and its sentinel.
std::uint16_t Frequency[kSpare + 2];
std::uint16_t Child[kNodes];  // >= kNodes: leaf of symbol (value - kNodes)
std::uint16_t Parent[kNodes + kSymbols];

// The tree's top levels change far more rarely than its lower ones, so the
// first kTopBits bits of a code are decoded by one look-up in a table made
// from them. An entry holds the Child value reached, how many bits led there
// (fewer than kTopBits when a leaf comes first) and the positions passed.
constexpr std::uint32_t kTopBits = 7;
struct TopEntry {
  std::uint16_t path[kTopBits + 1];  // one spare, so that a 16-byte copy takes the path
  std::uint16_t node;
  std::uint16_t bits;
};
TopEntry Top[1u << kTopBits];
// Where each position sits in the table: its depth (0 when the table does
// not pass it) and the bits that lead to it. Positions the table no longer
// passes may keep a stale place; RefreshTopBelow checks it against the table.
std::uint8_t TopDepth[kNodes];
std::uint8_t TopPrefix[kNodes];

// The table pays only while the top levels are settled. It is weighed once
// every kTopPeriod symbols: left aside for the next period when its entries
// were made again more than kTopWorkLimit times in this one (as in the flat
// tree at a stream's start, or in a tree whose top keeps turning over), and
// taken up again after a period without it.
constexpr std::uint32_t kTopPeriod = 4096;
constexpr std::uint32_t kTopWorkLimit = kTopPeriod;
std::uint32_t SymbolsUntilWeighing;
std::uint32_t TopWork;
bool TopInUse;

// The positions from the root's children down to the leaf of the symbol just
// decoded. A path visits each position once at most, so kNodes is enough.
// Before it, kPathPadding spare positions let the deepest kPathPadding levels
// of any path be counted in that many steps, without a test for its top.
constexpr std::uint32_t kPathPadding = 8;
std::uint16_t PaddedPath[kPathPadding + kNodes];
std::uint16_t* const Path = PaddedPath + kPathPadding;

// Fills the entries of the codes that start with the `depth` bits of
// `prefix`, which pass the positions path[0] to path[depth - 2] and then
// `position`. Each entry takes the whole path array in one 16-byte copy,
// levels past its depth included (nothing reads them): copying only the
// levels used, one at a time, made refreshing the table a tenth of the
// decoder's time.
void FillTop(std::uint16_t* path, std::uint32_t position, std::uint32_t depth,
             std::uint32_t prefix) {
  TopDepth[position] = static_cast<std::uint8_t>(depth);
  TopPrefix[position] = static_cast<std::uint8_t>(prefix);
  path[depth - 1] = static_cast<std::uint16_t>(position);
  const std::uint32_t node = Child[position];
  if (node >= kNodes || depth == kTopBits) {
    const std::uint32_t first = prefix << (kTopBits - depth);
    for (std::uint32_t i = 0; i < (1u << (kTopBits - depth)); ++i) {
      TopEntry& entry = Top[first + i];
      entry.node = static_cast<std::uint16_t>(node);
      entry.bits = static_cast<std::uint16_t>(depth);
      std::memcpy(entry.path, path, sizeof entry.path);
    }
    return;
  }
  FillTop(path, node, depth + 1, prefix << 1);
  FillTop(path, node + 1, depth + 1, prefix << 1 | 1);
}

void MakeTop() {
  std::memset(TopDepth, 0, sizeof TopDepth);
  std::uint16_t path[kTopBits + 1] = {};
  const std::uint32_t base = Child[kRoot];
  FillTop(path, base, 1, 0);
  FillTop(path, base + 1, 1, 1);
}

void WeighTop() {
  SymbolsUntilWeighing = kTopPeriod;
  if (TopInUse) {
    TopInUse = TopWork <= kTopWorkLimit;
  } else {
    MakeTop();
    TopInUse = true;
  }
  TopWork = 0;
}

// Makes the table's entries below `position` again after its Child changed,
// when the table passes that position.
void RefreshTopBelow(std::uint32_t position) {
  const std::uint32_t depth = TopDepth[position];
  if (depth == 0) return;
  const std::uint32_t prefix = TopPrefix[position];
  const TopEntry& first = Top[prefix << (kTopBits - depth)];
  if (first.bits < depth || first.path[depth - 1] != position) return;
  std::uint16_t path[kTopBits + 1];
  std::memcpy(path, first.path, sizeof path);
  FillTop(path, position, depth, prefix);
  TopWork += 1u << (kTopBits - depth);
}

// The coded bits, top-aligned in a 64-bit word so that one refill serves a
// whole symbol. The bit sequence is exactly the source's bytes, most
// significant bit first, followed by zero bytes for ever.
struct BitInput {
  const std::uint8_t* source;
  std::uint32_t length;
  std::uint32_t position;
  std::uint64_t bits;
  std::uint32_t count;
  std::uint32_t zeroBits;  // loaded from past the source's end
};

// Brings the count to at least 56, without a test while 8 source bytes
// remain: the load then takes whole bytes up to a count of 63. Bits below
// the count may already hold the next source bits; OR-ing the same bits in
// again leaves them unchanged.
inline void Refill(BitInput& in) {
  if (in.length - in.position >= 8) {
    const std::uint8_t* p = in.source + in.position;
    const std::uint64_t next = (std::uint64_t{p[0]} << 56) | (std::uint64_t{p[1]} << 48) |
                               (std::uint64_t{p[2]} << 40) | (std::uint64_t{p[3]} << 32) |
                               (std::uint64_t{p[4]} << 24) | (std::uint64_t{p[5]} << 16) |
                               (std::uint64_t{p[6]} << 8) | std::uint64_t{p[7]};
    in.bits |= next >> in.count;
    const std::uint32_t taken = (63 - in.count) >> 3;
    in.position += taken;
    in.count += taken * 8;
    return;
  }
  while (in.count < 56) {
    std::uint64_t byte = 0;
    if (in.position < in.length) {
      byte = in.source[in.position++];
    } else {
      in.zeroBits += 8;
    }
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
    Parent[kNodes + s] = static_cast<std::uint16_t>(s);
  }
  for (std::uint32_t i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    Frequency[j] = static_cast<std::uint16_t>(Frequency[i] + Frequency[i + 1]);
    Child[j] = static_cast<std::uint16_t>(i);
    Parent[i] = Parent[i + 1] = static_cast<std::uint16_t>(j);
  }
  for (std::uint32_t i = kNodes; i < kNodes + 8; ++i) Frequency[i] = 0xFFFF;
  Frequency[kSpare + 1] = 0xFFFF;
  for (std::uint32_t i = 0; i < kPathPadding; ++i) PaddedPath[i] = kSpare;
  Parent[kRoot] = 0;
  TopInUse = false;
  SymbolsUntilWeighing = kTopPeriod;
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
    Parent[a] = static_cast<std::uint16_t>(n);
    if (a < kNodes) Parent[a + 1] = static_cast<std::uint16_t>(n);
  }
  if (TopInUse) MakeTop();
}

// Eight counts as the lanes of one vector, and one byte for each lane.
using EightCounts = std::uint16_t __attribute__((vector_size(16)));
using EightFlags = std::int8_t __attribute__((vector_size(8)));

// The last index from `from` on whose count is below k (from - 1 when there
// is none). Counts are sorted, so the counts below k are a prefix; eight are
// compared at a time, as most runs of equal counts end within them.
inline std::uint32_t LastBelow(std::uint32_t from, std::uint16_t k) {
  const EightCounts ks = EightCounts{} + k;
  for (;; from += 8) {
    EightCounts counts;
    std::memcpy(&counts, &Frequency[from], sizeof counts);
    // 0xFF in the byte of each lane at least k, 0 in the others.
    const EightFlags atLeast = __builtin_convertvector(counts >= ks, EightFlags);
    std::uint64_t flags;
    std::memcpy(&flags, &atLeast, sizeof flags);
    if (flags != 0) {
      const int firstByte = std::endian::native == std::endian::little ? std::countr_zero(flags)
                                                                       : std::countl_zero(flags);
      return from + static_cast<std::uint32_t>(firstByte / 8) - 1;
    }
  }
}

// Moves the node at `n`, whose count has just grown to k and passed that of
// the next node, behind the last node of its old count at l, and returns l.
// Counts stay non-decreasing by node index.
inline std::size_t Promote(std::size_t n, std::uint16_t k) {
  // The node after n has its old count, so the search starts past it.
  const std::size_t l = LastBelow(static_cast<std::uint32_t>(n + 2), k);
  Frequency[n] = Frequency[l];
  Frequency[l] = k;
  const std::uint32_t a = Child[n];
  // A node's second child follows its first; a leaf has one link, which is
  // written twice rather than tested for.
  Parent[a] = static_cast<std::uint16_t>(l);
  Parent[a + (a < kNodes)] = static_cast<std::uint16_t>(l);
  const std::uint32_t b = Child[l];
  Child[l] = static_cast<std::uint16_t>(a);
  Parent[b] = static_cast<std::uint16_t>(n);
  Parent[b + (b < kNodes)] = static_cast<std::uint16_t>(n);
  Child[n] = static_cast<std::uint16_t>(b);
  if (TopInUse) {
    if (TopDepth[n] != 0) RefreshTopBelow(n);
    if (TopDepth[l] != 0) RefreshTopBelow(l);
  }
  return l;
}

// Counts one more use at `n` and every node above it up to the root.
inline void CountUpFrom(std::size_t n) {
  do {
    const std::uint16_t k = ++Frequency[n];
    if (k > Frequency[n + 1]) n = Promote(n, k);
    n = Parent[n];
  } while (n != 0);
}

// Counts one more use of the symbol just decoded along the `depth` positions
// of Path. Until a node moves, Path holds the very nodes that the parent
// links would give, without waiting for each link. The deepest kPathPadding
// levels take that many steps whatever the depth, the spare standing in for
// levels above the top: a step count that does not vary is one the processor
// foresees.
inline void UpdateTree(std::uint32_t symbol, std::uint32_t depth) {
  if (Frequency[kRoot] == kRebuildAt) {
    RebuildTree();
    CountUpFrom(Parent[kNodes + symbol]);
    return;
  }
  const std::uint16_t* const leaf = Path + depth - 1;
  for (const std::uint16_t* p = leaf; p != leaf - kPathPadding; --p) {
    const std::size_t n = *p;
    const std::uint16_t k = ++Frequency[n];
    if (k > Frequency[n + 1]) {
      CountUpFrom(Parent[Promote(n, k)]);
      return;
    }
  }
  // The levels above those, in a deeper tree.
  for (std::uint32_t level = depth > kPathPadding ? depth - kPathPadding : 0; level-- != 0;) {
    const std::size_t n = Path[level];
    const std::uint16_t k = ++Frequency[n];
    if (k > Frequency[n + 1]) {
      CountUpFrom(Parent[Promote(n, k)]);
      return;
    }
  }
  ++Frequency[kRoot];
}

// Inlined into both decoding loops, also where the compiler would rather call it.
[[gnu::always_inline]] inline std::uint32_t DecodeSymbol(BitInput& in) {
  Refill(in);
  if (--SymbolsUntilWeighing == 0) WeighTop();
  std::uint32_t depth = 0;
  std::uint32_t node = Child[kRoot];
  if (TopInUse) {
    const TopEntry& entry = Top[in.bits >> (64 - kTopBits)];
    std::memcpy(Path, entry.path, sizeof entry.path);
    depth = entry.bits;
    node = entry.node;
    in.bits <<= depth;
    in.count -= depth;
  }
  while (node < kNodes) {
    if (in.count == 0) Refill(in);  // only a tree deeper than 57 levels gets here
    const std::uint32_t position = node + static_cast<std::uint32_t>(in.bits >> 63);
    Path[depth++] = static_cast<std::uint16_t>(position);
    node = Child[position];
    in.bits <<= 1;
    --in.count;
  }
  const std::uint32_t symbol = node - kNodes;
  UpdateTree(symbol, depth);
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

// Once a stream has produced a whole window's worth and stored all of it,
// the window's bytes are the last 4096 of the output, so tokens can copy
// straight from the output and the window can wait until the end. A match
// then copies eight bytes at a time and may write up to seven bytes past
// its end (a match of fewer than eight, up to eight past its start), bytes
// that a later token writes again: the fast part stops kFastSlack short of
// both the size word and the capacity.
constexpr std::uint32_t kChunk = 8;
constexpr std::uint32_t kFastSlack = kLongestMatch + kChunk;

// For each distance below a chunk: which of the `distance` bytes each byte
// of the first chunk repeats, and the smallest multiple of the distance
// that is a chunk or more.
struct RepeatTables {
  std::uint8_t index[kChunk][kChunk];
  std::uint8_t step[kChunk];
};

constexpr RepeatTables MakeRepeatTables() {
  RepeatTables tables{};
  for (std::uint32_t d = 1; d < kChunk; ++d) {
    for (std::uint32_t k = 0; k < kChunk; ++k)
      tables.index[d][k] = static_cast<std::uint8_t>(k % d);
    tables.step[d] = static_cast<std::uint8_t>((kChunk + d - 1) / d * d);
  }
  return tables;
}

constexpr RepeatTables kRepeat = MakeRepeatTables();
static_assert(kRepeat.step[1] == 8 && kRepeat.step[3] == 9 && kRepeat.step[7] == 14);

// Decodes whole tokens into `out` while it is at or before `last`, and
// returns where the output ends.
std::uint8_t* DecodeFast(BitInput& in, std::uint8_t* out, const std::uint8_t* last) {
  while (out <= last) {
    const std::uint32_t c = DecodeSymbol(in);
    if (c < 256) {
      *out++ = static_cast<std::uint8_t>(c);
      continue;
    }
    const std::uint32_t length = c - 253;
    const std::uint32_t distance = DecodeDistance(in) + 1;
    const std::uint8_t* from = out - distance;
    std::uint32_t step = distance;
    std::uint32_t k = 0;
    if (distance < kChunk) {
      // A short distance repeats its last `distance` bytes: the first chunk
      // is made of them, each read where it was written before the match,
      // and later chunks copy from the nearest whole number of repeats back
      // that a chunk does not overlap.
      for (; k < kChunk; ++k) out[k] = from[kRepeat.index[distance][k]];
      step = kRepeat.step[distance];
    }
    // Each chunk reads only bytes written before it.
    for (; k < length; k += kChunk) std::memcpy(out + k, out + k - step, kChunk);
    out += length;
  }
  return out;
}

// Makes the window again from the last 4096 bytes of the output, the byte
// at `end[-1]` having been written at position r - 1.
void WindowFromOutput(const std::uint8_t* end, std::uint32_t r) {
  const std::uint8_t* first = end - kWindowSize;
  std::memcpy(Window + r, first, kWindowSize - r);
  std::memcpy(Window, first + (kWindowSize - r), r);
}

}  // namespace

std::uint32_t LzhufDecode(const std::uint8_t* source, std::uint32_t sourceLength,
                          std::uint8_t* destination, std::uint32_t capacity) {
  return LzhufDecodeWithOutcome(source, sourceLength, destination, capacity).produced;
}

LzhufOutcome LzhufDecodeWithOutcome(const std::uint8_t* source, std::uint32_t sourceLength,
                                    std::uint8_t* destination, std::uint32_t capacity) {
  BitInput in{source, sourceLength, 4, 0, 0, 0};
  std::uint32_t stored = 0;
  StartTree();
  std::memset(Window, ' ', kFirstWrite);
  std::uint32_t r = kFirstWrite;

  if (sourceLength < 4) in.length = 4;  // a short size word reads as zeros; no coded bits
  std::uint32_t size = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (i < sourceLength) size |= std::uint32_t{source[i]} << (8 * i);
  }
  if (size == 0) return {0, false};
  const std::uint32_t fastEnd = size < capacity ? size : capacity;

  // 64 bits, so that a size word close to 2^32 cannot wrap the count and
  // decode on past it. Only the first `capacity` bytes are ever stored: the
  // rest are dropped while the window and the count go on, as the format's
  // decoder always did (the three `capacity` tests below).
  std::uint64_t produced = 0;
  while (produced < size) {
    if (produced == stored && stored >= kWindowSize && fastEnd - stored >= kFastSlack) {
      stored = static_cast<std::uint32_t>(
          DecodeFast(in, destination + stored, destination + (fastEnd - kFastSlack)) - destination);
      produced = stored;
      r = (kFirstWrite + stored) & kWindowMask;
      WindowFromOutput(destination + stored, r);
      continue;
    }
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
    // Neither range wraps and all of it is stored: no masks, no checks.
    // Byte by byte, so that a match overlapping its own output repeats it.
    if (s + length <= kWindowSize && r + length <= kWindowSize && capacity - stored >= length) {
      const std::uint8_t* from = Window + s;
      std::uint8_t* to = Window + r;
      std::uint8_t* out = destination + stored;
      for (std::uint32_t k = 0; k < length; ++k) {
        const std::uint8_t b = from[k];
        to[k] = b;
        out[k] = b;
      }
      stored += length;
      r = (r + length) & kWindowMask;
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
  // Bits still held were loaded but not taken; zero bits beyond them were.
  return {static_cast<std::uint32_t>(produced), in.zeroBits > in.count};
}
