// Any bytes as a module: the loader either refuses them or loads a module
// whose every voice reads only inside it, through several blocks of mixing
// with song ends and restarts.
#include <cstdint>
#include <vector>

#include "sound/mixer.h"
#include "sound/module_player.h"

namespace {

BYTE Block[MUSIC_BLOCK_SIZE];

// Mixing takes most of a run. Most inputs mix two buffers; one in eight
// (by the sum of its bytes, so that a mutation draws again) mixes sixteen,
// long enough for short songs to end and restart.
constexpr int kShortBuffers = 2;
constexpr int kLongBuffers = 16;
constexpr std::uint8_t kLongMark = 0x07;

int BuffersFor(const std::uint8_t* data, std::size_t size) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  return (sum & kLongMark) == kLongMark ? kLongBuffers : kShortBuffers;
}

bool VoicesInside(const std::uint8_t* begin, const std::uint8_t* end) {
  for (int k = 0; k < Mod.channels; ++k) {
    const ModVoice& voice = Mod.voices[k];
    if (voice.length == 0) continue;
    if (voice.data < begin || voice.data + voice.length > end) return false;
    if (voice.loopStart + voice.loopLength > voice.length) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy, so that a read one past the module is caught.
  std::vector<std::uint8_t> module(data, data + size);
  if (ModLoadBytes(module.data(), static_cast<DWORD>(module.size())) != 0) return 0;
  Mixer.musicBlock = Block;
  Mixer.voiceCount = 0;
  if (ModStart() != 0) __builtin_trap();
  BYTE out[1024];
  const int buffers = BuffersFor(data, size);
  for (int buffer = 0; buffer < buffers; ++buffer) {
    MixSamples(out, sizeof out);
    if (!VoicesInside(module.data(), module.data() + module.size())) __builtin_trap();
  }
  // The next input may be refused; nothing may point into this one then.
  Mixer = MixerState{};
  return 0;
}
