// A plain LZHUF decoder that follows the format step by step: a 16-bit bit
// buffer refilled a byte at a time, a linear search in the tree update and a
// byte-at-a-time copy. Tests check the program's decoder against it and the
// benchmark measures it beside that decoder.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "lzhuf_format.h"

namespace lzhuf {

// The window outlives a stream: its 60 positions past the preset spaces
// carry over from one call to the next, as in the program's decoder.
struct ReferenceWindow {
  std::array<std::uint8_t, kWindowSize> bytes{};
};

// Decodes into the first destination.size() bytes and returns the count of
// bytes the tokens produced (as LzhufDecode).
std::uint32_t DecodeReference(std::span<const std::uint8_t> source,
                              std::span<std::uint8_t> destination, ReferenceWindow& window);

}  // namespace lzhuf
