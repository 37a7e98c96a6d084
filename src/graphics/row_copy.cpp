// Row copiers for BlitSurface, bottom row first.
#include "graphics/row_copy.h"

#include <algorithm>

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

void CopyRowsKeyed(std::uint8_t* destination, const std::uint8_t* source, std::int32_t pixels,
                   std::int32_t rows, std::int32_t destinationStride, std::int32_t sourceStride,
                   std::uint16_t key) {
  if (pixels <= 0) return;
  const auto skip = static_cast<std::uint8_t>(key);
  for (; rows > 0; --rows) {
    // Written as a select so the compiler can vectorise the row.
    for (std::int32_t i = 0; i < pixels; ++i) {
      const std::uint8_t s = source[i];
      destination[i] = s != skip ? s : destination[i];
    }
    destination += destinationStride;
    source += sourceStride;
  }
}

const RowCopier RowCopiers[2] = {CopyRowsKeyed, CopyRows};
