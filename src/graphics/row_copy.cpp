// Row copiers for BlitSurface, bottom row first.
#include "graphics/row_copy.h"

#include <algorithm>
#include <cstring>

#include "platform/forbidden.h"

void CopyRows(std::uint8_t* destination, const std::uint8_t* source, std::int32_t pixels,
              std::int32_t rows, std::int32_t destinationStride, std::int32_t sourceStride,
              std::uint16_t /*key*/) {
  if (pixels <= 0) return;
  for (; rows > 0; --rows) {
    std::copy_n(source, pixels, destination);
    destination += destinationStride;
    source += sourceStride;
  }
}

namespace {

constexpr std::uint64_t EveryByte = 0x0101010101010101u;
constexpr std::uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7Fu;

// 0xFF in every byte of word that is not zero, 0x00 in every zero byte.
// (b & 0x7F) + 0x7F sets bit 7 exactly when the low bits are not all zero
// and cannot carry into the next byte.
std::uint64_t NonZeroBytes(std::uint64_t word) {
  const std::uint64_t high = (((word & LowSevenBits) + LowSevenBits) | word) & ~LowSevenBits;
  return (high >> 7) * 0xFF;
}

}  // namespace

void CopyRowsKeyed(std::uint8_t* destination, const std::uint8_t* source, std::int32_t pixels,
                   std::int32_t rows, std::int32_t destinationStride, std::int32_t sourceStride,
                   std::uint16_t key) {
  if (pixels <= 0) return;
  const auto skip = static_cast<std::uint8_t>(key);
  const std::uint64_t keyWord = skip * EveryByte;
  for (; rows > 0; --rows) {
    // Eight pixels at a time: keep the destination byte wherever the source
    // byte equals the key.
    std::int32_t i = 0;
    for (; i + 8 <= pixels; i += 8) {
      std::uint64_t from;
      std::uint64_t to;
      std::memcpy(&from, source + i, 8);
      std::memcpy(&to, destination + i, 8);
      const std::uint64_t take = NonZeroBytes(from ^ keyWord);
      to = (from & take) | (to & ~take);
      std::memcpy(destination + i, &to, 8);
    }
    for (; i < pixels; ++i) {
      if (source[i] != skip) destination[i] = source[i];
    }
    destination += destinationStride;
    source += sourceStride;
  }
}

const RowCopier RowCopiers[2] = {CopyRowsKeyed, CopyRows};
