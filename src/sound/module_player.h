// The module player: loads a tracker module ("M.K." and its 6/8-channel and
// 15-sample relatives) and renders it, 4000 samples at a time, into the
// mixer's MusicBlock with integer arithmetic at the mixing rate.
#pragma once

#include <cstdint>

#include "platform/wince.h"

inline constexpr std::int32_t MOD_HEADER_SIZE = 1084;
inline constexpr std::int32_t MOD_MAX_CHANNELS = 8;
inline constexpr std::int32_t MOD_MAX_PATTERNS = 64;
inline constexpr std::int32_t MOD_SAMPLES = 31;
inline constexpr std::int32_t MOD_ORDER_ENTRIES = 128;
inline constexpr std::int32_t MOD_ROWS = 64;

// Offsets in the 31-sample header layout.
inline constexpr std::int32_t MOD_SAMPLE_HEADERS = 20;
inline constexpr std::int32_t MOD_SAMPLE_HEADER_SIZE = 30;
inline constexpr std::int32_t MOD_SONG_LENGTH = 950;
inline constexpr std::int32_t MOD_RESTART = 951;
inline constexpr std::int32_t MOD_ORDER_TABLE = 952;
inline constexpr std::int32_t MOD_TAG = 1080;

// Fields are in this order on the handheld; step counts output samples since
// the last note or loop wrap.
struct ModVoice {
  const BYTE* data;  // signed 8-bit sample bytes being played
  WORD sample;       // 0-based sample number last set
  WORD length;       // bytes to play from data; 0 = silent
  WORD loopStart;
  WORD loopLength;
  WORD period;
  BYTE volume;
  DWORD step;
};

extern BYTE ModHeader[MOD_HEADER_SIZE];  // rearranged to 31 samples, lengths in native bytes
extern WORD ModChannels;
extern const BYTE* ModPatterns[MOD_MAX_PATTERNS];
extern const BYTE* ModSamples[MOD_SAMPLES];
extern const BYTE* ModEnd;  // end of the module's bytes: nothing is read at or past it
extern WORD ModRate;
extern std::int32_t ModRowBase;     // S: speed x rate / 51
extern std::int32_t ModPitch;       // K: 3445744 / rate
extern std::int32_t ModRowCounter;  // samples since the current row began
extern WORD ModOrderPos;
extern WORD ModCellIndex;  // first cell of the next row in the current pattern
extern ModVoice ModVoices[MOD_MAX_CHANNELS];

// Loads resource "MOD" id from the instance. 0, or -1 with nothing changed.
int ModLoad(HINSTANCE instance, int id);
// Loads a module from bytes that stay in place for as long as it plays.
int ModLoadBytes(const BYTE* data, DWORD size);
// Restarts the song and renders its first MusicBlock; -1 when no module is ready.
int ModStart();
// 1 when the song has ended (nothing rendered), else renders the next block.
int ModNextBlock(BYTE* block);
void ModRenderBlock(BYTE* block);
void ModPlayCell(const BYTE* cell, ModVoice& voice);
