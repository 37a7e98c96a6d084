// The software mixer: up to 32 effect voices and the music block, mixed into
// unsigned 8-bit samples (128 = silence) on the wave driver's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/wince.h"

inline constexpr std::int32_t MAX_EFFECT_VOICES = 32;
inline constexpr std::int32_t MUSIC_BLOCK_SIZE = 4000;

inline constexpr std::uint8_t VOICE_LOOP = 0x01;     // at the end, start again at position 0
inline constexpr std::uint8_t VOICE_PLAYING = 0x02;  // the slot is mixed

// One effect voice. The flags are the slot's publication word: whoever makes
// a slot playing stores them last (release), the mixer reads them first.
struct EffectVoice {
  BYTE* data;  // local-heap block of unsigned 8-bit samples, released at close
  std::int32_t position;
  std::int32_t end;
  std::atomic<std::uint8_t> flags;
};

extern EffectVoice EffectVoiceSlots[MAX_EFFECT_VOICES];
extern std::int32_t VoiceCount;  // slots in use, at most 32

// Music rendered ahead by the module player; unsigned 8-bit.
extern BYTE* MusicBlock;           // MUSIC_BLOCK_SIZE bytes, owned by the wave output
extern std::int32_t MusicReadPos;  // next MusicBlock byte to mix, 0-4000

// 1 while a module is loaded and playable; 1 once its first block is rendered.
// The mix tests both at every sample.
extern std::atomic<std::int32_t> ModuleReady;
extern std::atomic<std::int32_t> MusicOn;

// Mixes count samples of every playing voice and the music into out.
void MixSamples(BYTE* out, DWORD count);

// Gives an idle slot a local-heap block of samples to play from start up to
// end; the mixer owns the block from then on. Returns the slot, or -1 when the
// arguments make no voice or every slot is busy.
std::int32_t StartEffectVoice(BYTE* data, std::int32_t start, std::int32_t end, std::uint8_t flags);

// Releases every slot's data.
void FreeEffectVoices();
