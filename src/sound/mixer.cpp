#include "sound/mixer.h"

#include "platform/cpu_meter.h"
#include "sound/module_player.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

MixerState Mixer;

void MixSamples(BYTE* out, DWORD count) {
  CountCycles(count * MixedSampleCycles);
  for (DWORD j = 0; j < count; ++j) {
    std::int32_t acc = 0;
    std::int32_t active = 0;
    for (std::int32_t i = 0; i < Mixer.voiceCount; ++i) {
      EffectVoice& voice = Mixer.effectVoices[i];
      const std::uint8_t flags = voice.flags.load(std::memory_order_acquire);
      if ((flags & VOICE_PLAYING) == 0) continue;
      acc += voice.data[voice.position] - 128;
      ++active;
      ++voice.position;
      if (voice.position >= voice.end) {
        voice.position = 0;
        // A one-shot goes idle; its data stays allocated until close.
        if ((flags & VOICE_LOOP) == 0) voice.flags.store(0, std::memory_order_release);
      }
    }
    // Tested at every sample: the main thread may publish the music mid-buffer.
    if (Mixer.musicOn.load(std::memory_order_acquire) != 0 &&
        Mixer.moduleReady.load(std::memory_order_acquire) != 0) {
      acc += Mixer.musicBlock[Mixer.musicReadPos] - 128;
      ++active;
      ++Mixer.musicReadPos;
      if (Mixer.musicReadPos >= MUSIC_BLOCK_SIZE) {
        if (ModNextBlock(Mixer.musicBlock) != 0) ModStart();
        Mixer.musicReadPos = 0;
      }
    }
    if (active == 0) {
      out[j] = 128;
    } else {
      std::int32_t sample = acc + 128;
      if (sample < 0) sample = 0;
      if (sample > 255) sample = 255;
      out[j] = static_cast<BYTE>(sample);
    }
  }
}

std::int32_t StartEffectVoice(BYTE* data, std::int32_t start, std::int32_t end,
                              std::uint8_t flags) {
  if (data == nullptr || start < 0 || start >= end) return -1;
  for (std::int32_t i = 0; i < Mixer.voiceCount; ++i) {
    EffectVoice& voice = Mixer.effectVoices[i];
    // The mixer leaves an idle slot alone, so it can be refilled here.
    if (voice.flags.load(std::memory_order_acquire) != 0) continue;
    if (voice.data != nullptr && voice.data != data) LocalFree(voice.data);
    voice.data = data;
    voice.position = start;
    voice.end = end;
    voice.flags.store(static_cast<std::uint8_t>((flags & VOICE_LOOP) | VOICE_PLAYING),
                      std::memory_order_release);
    return i;
  }
  return -1;
}

void FreeEffectVoices() {
  for (std::int32_t i = 0; i < Mixer.voiceCount; ++i) {
    EffectVoice& voice = Mixer.effectVoices[i];
    if (voice.data == nullptr) continue;
    voice.flags.store(0, std::memory_order_release);
    LocalFree(voice.data);
    voice.data = nullptr;
  }
}
