// The 70-byte history file: read at start, carried through unchanged and
// written back at exit.
#pragma once

#include <cstdint>

#include "platform/wince.h"

inline constexpr LPCWSTR HistoryPath = u"\\windows\\DoZeze.hist";
inline constexpr int HistoryUnits = 25;       // block 1: 16-bit units
inline constexpr int HistoryBlock2Size = 20;  // block 2: bytes

extern std::uint16_t HistoryBlock1[HistoryUnits];
extern std::uint8_t HistoryBlock2[HistoryBlock2Size];

// Fills both blocks from the file; when it cannot be opened, sets the
// defaults (25 hyphens, 20 zero bytes) and creates the file with them.
void ReadHistory(LPCWSTR path, std::uint16_t* block1, std::uint8_t* block2);

// Writes block 1 (50 bytes) then block 2 (20 bytes) at the start of the file,
// leaving anything after byte 70 as it was.
void WriteHistory(LPCWSTR path, const std::uint16_t* block1, const std::uint8_t* block2);
