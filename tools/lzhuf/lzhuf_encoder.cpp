#include "lzhuf_encoder.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "lzhuf_token_writer.h"

namespace {

using namespace lzhuf;

constexpr int kHashBits = 14;
constexpr int kChainSlots = 2 * kWindowSize;  // more than a window, so live links are never reused
constexpr int kChainDepth = 96;

struct Match {
  int length;
  int distance;
};

// Hash chains over the text "4036 spaces, then the input": the decoder's
// window starts with those spaces, so the first bytes can refer to them,
// while the 60 window positions after them are never preset and never used.
struct MatchFinder {
  std::vector<std::uint8_t> text;
  std::vector<std::int32_t> head;
  std::vector<std::int32_t> previous;
};

std::uint32_t Hash3(const std::uint8_t* p) {
  const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

void Insert(MatchFinder& finder, int position) {
  if (position + kShortestMatch > static_cast<int>(finder.text.size())) return;
  std::int32_t& first = finder.head[Hash3(&finder.text[position])];
  finder.previous[position % kChainSlots] = first;
  first = position;
}

// The longest match for the text at `position` (at most `limit` bytes),
// preferring the nearest among equals. Sources lie at most a window back and
// may overlap the position (a repeat of the last bytes).
Match Longest(const MatchFinder& finder, int position, int limit) {
  Match best{0, 0};
  if (limit < kShortestMatch) return best;
  const std::uint8_t* here = &finder.text[position];
  int candidate = finder.head[Hash3(here)];
  for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
    if (position - candidate > kWindowSize) break;
    const std::uint8_t* there = &finder.text[candidate];
    if (there[best.length] == here[best.length]) {
      int length = 0;
      while (length < limit && there[length] == here[length]) ++length;
      if (length > best.length) {
        best = {length, position - candidate - 1};
        if (length == limit) break;
      }
    }
    candidate = finder.previous[candidate % kChainSlots];
  }
  if (best.length < kShortestMatch) best.length = 0;
  return best;
}

}  // namespace

std::vector<std::uint8_t> LzhufEncode(std::span<const std::uint8_t> input) {
  assert(input.size() <= std::numeric_limits<std::uint32_t>::max());
  TokenWriter writer;
  StartStream(writer, static_cast<std::uint32_t>(input.size()));

  MatchFinder finder;
  finder.text.assign(kFirstWrite, ' ');
  finder.text.insert(finder.text.end(), input.begin(), input.end());
  finder.head.assign(std::size_t{1} << kHashBits, -1);
  finder.previous.assign(kChainSlots, -1);
  // Only the last window's worth of spaces can ever be reached.
  for (int p = 0; p < kFirstWrite; ++p) Insert(finder, p);

  const int end = static_cast<int>(finder.text.size());
  int position = kFirstWrite;
  while (position < end) {
    const int limit = std::min(kLongestMatch, end - position);
    Match match = Longest(finder, position, limit);
    // One step of lazy matching: a longer match one byte on is worth a literal.
    if (match.length > 0 && match.length < limit) {
      Insert(finder, position);
      const Match next = Longest(finder, position + 1, std::min(kLongestMatch, end - position - 1));
      if (next.length > match.length + 1) {
        WriteLiteral(writer, finder.text[position]);
        ++position;
        match = next;
      } else {
        WriteMatch(writer, match.length, match.distance);
        for (int k = 1; k < match.length; ++k) Insert(finder, position + k);
        position += match.length;
        continue;
      }
    }
    if (match.length == 0) {
      WriteLiteral(writer, finder.text[position]);
      Insert(finder, position);
      ++position;
      continue;
    }
    WriteMatch(writer, match.length, match.distance);
    for (int k = 0; k < match.length; ++k) Insert(finder, position + k);
    position += match.length;
  }
  return FinishStream(writer);
}
