// Any bytes as a module: the loader either refuses them or loads a module
// whose every voice reads only inside it, through several blocks of mixing
// with song ends and restarts.
#include <cstdint>
#include <functional>
#include <string_view>

#include "sound/mixer.h"
#include "sound/module_player.h"

namespace {

BYTE Block[MUSIC_BLOCK_SIZE];

// The player renders a whole block of music at a time, and a block's work is
// what an input costs. Most inputs play the first block, rendered at the
// start; one in eight (by a hash of all its bytes, so that a mutation draws
// again) plays on through four more, which lets short songs end and start
// again.
constexpr int kLongBlocks = 4;
constexpr std::size_t kLongMark = 0x07;
// Music mixed at each step through the mixer, which copies the block's
// bytes: enough to cross from one block into the next.
constexpr DWORD kMixedSamples = 64;

int BlocksAfterFirst(const std::uint8_t* data, std::size_t size) {
  // The library's hash: its loop over the bytes is not traced by the fuzzer.
  const std::size_t hash =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
  return (hash & kLongMark) == kLongMark ? kLongBlocks : 0;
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
  // libFuzzer hands each input in a heap block of exactly its size, so a
  // read one past the module is caught without a copy of our own.
  if (ModLoadBytes(data, static_cast<DWORD>(size)) != 0) return 0;
  Mixer.musicBlock = Block;
  Mixer.voiceCount = 0;
  if (ModStart() != 0) __builtin_trap();
  if (!VoicesInside(data, data + size)) __builtin_trap();
  BYTE out[kMixedSamples];
  MixSamples(out, kMixedSamples);
  const int blocks = BlocksAfterFirst(data, size);
  for (int block = 0; block < blocks; ++block) {
    // The block's earlier samples would only be copied: the mix goes on from
    // its last ones into the next block, which the player renders whole (or
    // the song ends and starts again).
    Mixer.musicReadPos = MUSIC_BLOCK_SIZE - kMixedSamples / 2;
    MixSamples(out, kMixedSamples);
    if (!VoicesInside(data, data + size)) __builtin_trap();
  }
  // The next input may be refused; nothing may point into this one then.
  Mixer = MixerState{};
  return 0;
}
