#include "shell/history_file.h"

#include "platform/forbidden.h"

std::uint16_t HistoryBlock1[HistoryUnits];
std::uint8_t HistoryBlock2[HistoryBlock2Size];

// The units are stored little-endian; the handheld is little-endian too, so
// the block goes to and from the file as it lies in memory.
static_assert(sizeof(HistoryBlock1) == 50);

void ReadHistory(LPCWSTR path, std::uint16_t* block1, std::uint8_t* block2) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    for (int i = 0; i < HistoryUnits; ++i) block1[i] = 45;  // '-'
    for (int i = 0; i < HistoryBlock2Size; ++i) block2[i] = 0;
    WriteHistory(path, block1, block2);
    return;
  }
  // A short file leaves the bytes it does not supply as they were.
  DWORD got = 0;
  ReadFile(file, block1, HistoryUnits * 2, &got, nullptr);
  ReadFile(file, block2, HistoryBlock2Size, &got, nullptr);
  CloseHandle(file);
}

void WriteHistory(LPCWSTR path, const std::uint16_t* block1, const std::uint8_t* block2) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(file, block1, HistoryUnits * 2, &put, nullptr);
  WriteFile(file, block2, HistoryBlock2Size, &put, nullptr);
  CloseHandle(file);
}
