#include "sound/module_check.h"

#include "sound/module_player.h"

#include "platform/forbidden.h"

namespace {

constexpr std::int32_t SHORT_HEADER_SIZE = 600;

bool TagIs(const BYTE* tag, const char* text) {
  for (int i = 0; i < 4; ++i) {
    if (tag[i] != static_cast<BYTE>(text[i])) return false;
  }
  return true;
}

}  // namespace

ModLayout ModReadLayout(const BYTE* data, DWORD size) {
  if (size >= static_cast<DWORD>(MOD_HEADER_SIZE)) {
    const BYTE* tag = data + MOD_TAG;
    std::int32_t channels = 0;
    if (TagIs(tag, "M.K.") || TagIs(tag, "FLT4")) channels = 4;
    if (TagIs(tag, "FLT8") || TagIs(tag, "8CHN")) channels = 8;
    if (TagIs(tag, "6CHN")) channels = 6;
    if (channels != 0) {
      return {channels, MOD_SAMPLES, MOD_SONG_LENGTH, MOD_ORDER_TABLE, MOD_HEADER_SIZE};
    }
  }
  return {4, 15, 470, 472, SHORT_HEADER_SIZE};
}

std::int32_t ModPatternCount(const BYTE* data, const ModLayout& layout) {
  std::int32_t highest = 0;
  for (std::int32_t i = 0; i < MOD_ORDER_ENTRIES; ++i) {
    if (data[layout.orderTable + i] > highest) highest = data[layout.orderTable + i];
  }
  return highest + 1;
}

// Mended: a module that would lead the player outside its bytes or its
// tables (song length, pattern numbers, patterns past the end) is refused.
ModFault ModCheck(const BYTE* data, DWORD size) {
  if (data == nullptr) return ModFault::TooShort;
  const ModLayout layout = ModReadLayout(data, size);
  if (size < static_cast<DWORD>(layout.patternStart)) return ModFault::TooShort;
  if (data[layout.songLength] >= MOD_ORDER_ENTRIES) return ModFault::SongTooLong;
  for (std::int32_t i = 0; i < MOD_ORDER_ENTRIES; ++i) {
    if (data[layout.orderTable + i] >= MOD_MAX_PATTERNS) return ModFault::PatternNumber;
  }
  const std::int64_t patternBytes =
      static_cast<std::int64_t>(ModPatternCount(data, layout)) * layout.channels * 256;
  if (layout.patternStart + patternBytes > static_cast<std::int64_t>(size)) {
    return ModFault::PatternsPastEnd;
  }
  return ModFault::None;
}
