// The software mixer: up to 32 effect voices and the music block, mixed into
// unsigned 8-bit samples (128 = silence) on the wave driver's thread.
#pragma once

#include <cstdint>

#include "platform/wince.h"
#include "sound/shared_word.h"

inline constexpr std::int32_t MAX_EFFECT_VOICES = 32;
inline constexpr std::int32_t MUSIC_BLOCK_SIZE = 4000;

inline constexpr std::uint8_t VOICE_LOOP = 0x01;     // at the end, start again at position 0
inline constexpr std::uint8_t VOICE_PLAYING = 0x02;  // the slot is mixed

// One effect voice. The flags are the slot's publication word: whoever makes
// a slot playing stores them last (release), the mixer reads them first.
struct EffectVoice {
  BYTE* data = nullptr;  // local-heap block of unsigned 8-bit samples, released at close
  std::int32_t position = 0;
  std::int32_t end = 0;
  SharedWord<std::uint8_t> flags;
};

// The mixer's state; the wave output sets it up, the mix runs on the wave
// thread.
struct MixerState {
  EffectVoice effectVoices[MAX_EFFECT_VOICES];
  std::int32_t voiceCount = 0;  // slots in use, at most 32

  // Music rendered ahead by the module player; unsigned 8-bit.
  BYTE* musicBlock = nullptr;     // MUSIC_BLOCK_SIZE bytes, owned by the wave output
  std::int32_t musicReadPos = 0;  // next musicBlock byte to mix, 0-4000

  // 1 while a module is loaded and playable; 1 once its first block is
  // rendered. The mix tests both at every sample.
  SharedWord<std::int32_t> moduleReady;
  SharedWord<std::int32_t> musicOn;
};
extern MixerState Mixer;

// Mixes count samples of every playing voice and the music into out.
void MixSamples(BYTE* out, DWORD count);

// Gives an idle slot a local-heap block of samples to play from start up to
// end; the mixer owns the block from then on. Returns the slot, or -1 when the
// arguments make no voice or every slot is busy.
std::int32_t StartEffectVoice(BYTE* data, std::int32_t start, std::int32_t end, std::uint8_t flags);

// Releases every slot's data.
void FreeEffectVoices();
