// The two row copiers of BlitSurface. Both start at the bottom row of the
// area and advance each pointer by its own stride, one image row up.
#pragma once

#include <cstdint>

using RowCopier = void (*)(std::uint8_t* destination, const std::uint8_t* source,
                           std::int32_t pixels, std::int32_t rows, std::int32_t destinationStride,
                           std::int32_t sourceStride, std::uint16_t key);

// One block copy per row.
void CopyRows(std::uint8_t* destination, const std::uint8_t* source, std::int32_t pixels,
              std::int32_t rows, std::int32_t destinationStride, std::int32_t sourceStride,
              std::uint16_t key);

// Writes only the source bytes that differ from the key's low byte.
void CopyRowsKeyed(std::uint8_t* destination, const std::uint8_t* source, std::int32_t pixels,
                   std::int32_t rows, std::int32_t destinationStride, std::int32_t sourceStride,
                   std::uint16_t key);

// Indexed by key state: 0 keyed, 1 opaque (key NoKey).
extern const RowCopier RowCopiers[2];
