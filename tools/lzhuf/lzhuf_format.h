// Fixed figures of the LZHUF stream format and its distance prefix code,
// shared by the encoder and the plain reference decoder.
#pragma once

#include <array>
#include <cstdint>

namespace lzhuf {

inline constexpr int kWindowSize = 4096;
inline constexpr int kWindowMask = kWindowSize - 1;
inline constexpr int kLongestMatch = 60;
inline constexpr int kShortestMatch = 3;
inline constexpr int kFirstWrite = kWindowSize - kLongestMatch;            // 4036; below it: spaces
inline constexpr int kSymbols = 256 + kLongestMatch - kShortestMatch + 1;  // 314
inline constexpr int kNodes = 2 * kSymbols - 1;                            // 627
inline constexpr int kRoot = kNodes - 1;                                   // 626
inline constexpr std::uint16_t kRebuildAt = 0x8000;

// Symbol of a match length, and back.
inline constexpr int LengthSymbol(int length) {
  return length + 253;
}
inline constexpr int SymbolLength(int symbol) {
  return symbol - 253;
}

// The prefix code of a distance's upper six bits: its length in bits (3-8)
// and its value, right-aligned. Canonical: the values 0, 1-3, 4-11, 12-23,
// 24-47, 48-63 take 3 to 8 bits in turn, codes counting up from zero.
struct DistanceCode {
  std::array<std::uint8_t, 64> length;
  std::array<std::uint8_t, 64> code;
};

inline constexpr DistanceCode MakeDistanceCode() {
  constexpr int kGroupValues[] = {1, 3, 8, 12, 24, 16};
  DistanceCode result{};
  int value = 0;
  int firstByte = 0;  // the first 8 bits of the code followed by anything
  for (int group = 0; group < 6; ++group) {
    const int bits = 3 + group;
    for (int i = 0; i < kGroupValues[group]; ++i, ++value) {
      result.length[value] = static_cast<std::uint8_t>(bits);
      result.code[value] = static_cast<std::uint8_t>(firstByte >> (8 - bits));
      firstByte += 256 >> bits;
    }
  }
  return result;
}

inline constexpr DistanceCode kDistanceCode = MakeDistanceCode();

}  // namespace lzhuf
