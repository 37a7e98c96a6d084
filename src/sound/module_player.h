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
  const BYTE* data = nullptr;  // signed 8-bit sample bytes being played
  WORD sample = 0;             // 0-based sample number last set
  WORD length = 0;             // bytes to play from data; 0 = silent
  WORD loopStart = 0;
  WORD loopLength = 0;
  WORD period = 0;
  BYTE volume = 0;
  DWORD step = 0;
};

// The player's state: loaded on the main thread, then rendered on the wave
// thread (the mixer's flags keep the two apart).
struct ModState {
  BYTE header[MOD_HEADER_SIZE] = {};  // rearranged to 31 samples, lengths in native bytes
  WORD channels = 4;
  const BYTE* patterns[MOD_MAX_PATTERNS] = {};
  const BYTE* samples[MOD_SAMPLES] = {};
  const BYTE* end = nullptr;  // end of the module's bytes: nothing is read at or past it
  WORD rate = 0;
  std::int32_t rowBase = 0;     // S: speed x rate / 51
  std::int32_t pitch = 0;       // K: 3445744 / rate
  std::int32_t rowCounter = 0;  // samples since the current row began
  WORD orderPos = 0;
  WORD cellIndex = 0;  // first cell of the next row in the current pattern
  ModVoice voices[MOD_MAX_CHANNELS] = {};
};
extern ModState Mod;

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
