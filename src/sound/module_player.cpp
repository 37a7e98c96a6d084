#include "sound/module_player.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/cpu_meter.h"
#include "sound/mixer.h"
#include "sound/module_check.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

ModState Mod;

namespace {

constexpr std::int32_t MIX_RATE = 8000;
constexpr std::int32_t START_SPEED = 6;
constexpr std::int32_t PITCH_BASE = 3445744;
constexpr WORD START_PERIOD = 448;

// Sample header fields, once loaded: native 16-bit byte counts.
constexpr std::int32_t SAMPLE_LENGTH = 22;
constexpr std::int32_t SAMPLE_VOLUME = 25;
constexpr std::int32_t SAMPLE_REPEAT_START = 26;
constexpr std::int32_t SAMPLE_REPEAT_LENGTH = 28;

BYTE* SampleHeader(std::int32_t sample) {
  return Mod.header + MOD_SAMPLE_HEADERS + sample * MOD_SAMPLE_HEADER_SIZE;
}

WORD GetWord(const BYTE* at) {
  return static_cast<WORD>(at[0] | (at[1] << 8));
}

void PutWord(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>(value >> 8);
}

// A stored big-endian word count becomes a byte count, kept to 16 bits.
// Kept quirk: a sample of 32,768 words or more wraps, so it plays short and
// the samples after it start inside its data.
WORD WordsToBytes(const BYTE* at) {
  return static_cast<WORD>(((at[0] << 8) | at[1]) * 2);
}

// Mended: the loop is kept inside the voice's window, so that a wrap never
// reads past it.
void ClampLoop(WORD length, WORD& loopStart, WORD& loopLength) {
  if (loopStart > length) loopStart = length;
  if (loopStart + loopLength > length) loopLength = static_cast<WORD>(length - loopStart);
}

// The voices' sum for each sample of the block being rendered: scratch of
// one render, kept out of Mod. Inside the record, the compiler could not tell
// the sums from the voices they are added beside, and would compile the mix
// into other work, which the device charges block by block.
std::int32_t BlockSum[MUSIC_BLOCK_SIZE];

// Plays the cells of the row that is due; past the order table the song has
// ended, and rows stay empty until the block boundary, where the end is seen.
void PlayRow() {
  if (Mod.orderPos >= MOD_ORDER_ENTRIES) return;
  const std::int32_t rowEnd = MOD_ROWS * Mod.channels;
  const BYTE* row = Mod.patterns[Mod.header[MOD_ORDER_TABLE + Mod.orderPos]] + 4 * Mod.cellIndex;
  // Stored before the cells run, so that a break can replace it.
  Mod.cellIndex = static_cast<WORD>(Mod.cellIndex + Mod.channels);
  for (std::int32_t k = 0; k < Mod.channels; ++k) ModPlayCell(row + 4 * k, Mod.voices[k]);
  if (Mod.cellIndex >= rowEnd) {
    ++Mod.orderPos;
    Mod.cellIndex = 0;
  }
}

// The wrap into the loop, on the sample that finds the read position past
// the window: that sample reads the loop's first byte, and so does the next
// one (step 0). Returns what the sample adds.
std::int32_t WrapIntoLoop(ModVoice& voice) {
  voice.data += voice.loopStart;
  voice.loopStart = 0;
  voice.step = 0;
  voice.length = voice.loopLength;
  // An empty loop may start exactly at the end of the module.
  if (voice.data >= Mod.end) return 0;
  return static_cast<std::int8_t>(voice.data[0]) * voice.volume;
}

// A window of bytes (length x period) below this is read in fixed point.
constexpr std::uint64_t FIXED_POINT_WINDOWS = std::uint64_t{1} << 31;
// The fixed-point read position's fraction bits. Exact for every window
// (under 2^31) and period (12 bits, so under 2^12): product x 2^shift / period
// rounded up shifts down to product / period rounded down whenever shift is
// at least the product's bits plus the period's. One shift for all voices
// lets it be a constant; the position stays under length x 2^43 < 2^59.
constexpr int POSITION_SHIFT = 43;
static_assert(std::bit_width(FIXED_POINT_WINDOWS - 1) + std::bit_width(0xFFFu) <= POSITION_SHIFT);

// Adds n samples of a voice, read at position, stepping by advance.
void AddReads(std::int32_t* sum, std::int32_t n, const BYTE* data, std::int32_t volume,
              std::uint64_t position, std::uint64_t advance) {
  for (std::int32_t m = 0; m < n; ++m) {
    sum[m] += static_cast<std::int8_t>(data[position >> POSITION_SHIFT]) * volume;
    position += advance;
  }
}

// The fixed-point multiplier of a period: product x multiplier shifted down
// by POSITION_SHIFT is product / period.
std::uint64_t PeriodMultiplier(std::uint32_t period) {
  return ((std::uint64_t{1} << POSITION_SHIFT) + period - 1) / period;
}

// A voice at step 0 of a loop that is its whole window (after a wrap, or a
// sample that loops whole) repeats exactly: each pass reads the samples that
// fall inside the window from step 0, then wraps onto the loop's first byte
// and is at step 0 again. Adds every whole pass that fits between j and
// count, a pass at a time rather than a sample or two at a time for a short
// loop; returns where it stopped. multiplier: 0 until worked out.
std::int32_t AddLoopPasses(const ModVoice& voice, std::int32_t* sum, std::int32_t j,
                           std::int32_t count, std::uint32_t pitch, std::uint64_t& multiplier) {
  const std::uint64_t window = std::uint64_t{voice.length} * voice.period;
  if (window >= FIXED_POINT_WINDOWS) return j;
  // Under 2^31, so every step of a pass is below the one where the pitch
  // product wraps.
  const std::int32_t inside = static_cast<std::int32_t>((window + pitch - 1) / pitch);
  if (count - j <= inside) return j;
  const std::int32_t wrapped =
      voice.data >= Mod.end ? 0 : static_cast<std::int8_t>(voice.data[0]) * voice.volume;
  if (voice.volume != 0 && multiplier == 0) multiplier = PeriodMultiplier(voice.period);
  while (count - j > inside) {
    if (voice.volume != 0)
      AddReads(sum + j, inside, voice.data, voice.volume, 0, pitch * multiplier);
    j += inside;
    sum[j++] += wrapped;
  }
  return j;
}

// Adds count samples of one voice into sum. Sample number step reads byte
// pitch x step / period.
void MixVoice(ModVoice& voice, std::int32_t* sum, std::int32_t count) {
  const std::uint32_t pitch = static_cast<std::uint32_t>(Mod.pitch);
  const std::uint32_t period = voice.period;
  // Kept quirk: the pitch product wraps at 32 bits.
  // Up to this step the product does not wrap and the fixed-point position
  // below gives the same byte; past it, every sample divides the wrapped
  // product.
  const std::uint32_t lastExactStep = pitch == 0 ? UINT32_MAX : UINT32_MAX / pitch;
  // Worked out once per run: a wrap keeps the period.
  std::uint64_t multiplier = 0;
  std::int32_t j = 0;
  while (j < count && voice.length != 0) {
    if (voice.step == 0 && voice.loopStart == 0 && voice.length == voice.loopLength && pitch != 0) {
      j = AddLoopPasses(voice, sum, j, count, pitch, multiplier);
      if (j == count) break;
    }
    const std::uint64_t window = std::uint64_t{voice.length} * period;
    if (voice.step > lastExactStep || window >= FIXED_POINT_WINDOWS) {
      const std::uint32_t i = (pitch * voice.step) / period;
      ++voice.step;
      sum[j++] += i < voice.length ? static_cast<std::int8_t>(voice.data[i]) * voice.volume
                                   : WrapIntoLoop(voice);
      continue;
    }
    const std::uint64_t exactSteps = std::uint64_t{lastExactStep} - voice.step + 1;
    const std::int32_t stretch = static_cast<std::int32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count - j), exactSteps));
    const std::uint32_t product = pitch * voice.step;
    // Sample n of the stretch reads inside the window while
    // pitch x (step + n) < length x period.
    std::uint64_t inside = 0;
    if (product < window) {
      // Under 2^32 in practice, and a 32-bit division is the faster.
      const std::uint64_t ahead = window - product + pitch - 1;
      inside = pitch == 0            ? static_cast<std::uint64_t>(stretch)
               : ahead <= UINT32_MAX ? static_cast<std::uint32_t>(ahead) / pitch
                                     : ahead / pitch;
    }
    const std::int32_t n = static_cast<std::int32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(stretch), inside));
    // A silent voice adds nothing, but still steps.
    if (voice.volume != 0) {
      if (multiplier == 0) multiplier = PeriodMultiplier(period);
      AddReads(sum + j, n, voice.data, voice.volume, product * multiplier, pitch * multiplier);
    }
    voice.step += static_cast<std::uint32_t>(n);
    j += n;
    if (n < stretch) {
      ++voice.step;
      sum[j++] += WrapIntoLoop(voice);
    }
  }
}

// The block's sums as unsigned 8-bit samples, held to 0..255. The block may
// not overlap the sums (a byte pointer could point anywhere), and nothing
// compares or branches, so that the compiler makes it vector instructions
// (and the fuzz build has no comparison to trace at every sample).
void ClampBlock(BYTE* __restrict block) {
  for (std::int32_t i = 0; i < MUSIC_BLOCK_SIZE; ++i) {
    std::int32_t sample = BlockSum[i] / 256 + 128;
    sample &= ~(sample >> 31);             // below 0: all bits clear
    sample |= (255 - sample) >> 31;        // above 255: all bits set
    block[i] = static_cast<BYTE>(sample);  // the low 8 bits
  }
}

}  // namespace

int ModLoadBytes(const BYTE* data, DWORD size) {
  if (ModCheck(data, size) != ModFault::None) return -1;
  const BYTE* end = data + size;

  // Cleared before any player state changes; set again only when all is made.
  Mixer.moduleReady.store(0);
  Mixer.musicOn.store(0);

  const DWORD copied = std::min<DWORD>(size, MOD_HEADER_SIZE);
  std::copy(data, data + copied, Mod.header);
  std::fill(Mod.header + copied, Mod.header + MOD_HEADER_SIZE, BYTE{0});
  const ModLayout layout = ModReadLayout(data, size);
  Mod.channels = static_cast<WORD>(layout.channels);
  if (layout.samples != MOD_SAMPLES) {
    // 15-sample layout: song length, restart and order table move up to where
    // the 31-sample layout has them; sample headers 16-31 become empty.
    std::copy(Mod.header + 470, Mod.header + 600, Mod.header + MOD_SONG_LENGTH);
    std::fill(Mod.header + 470, Mod.header + MOD_SONG_LENGTH, BYTE{0});
  }

  // Every order entry counts, not only the first L: patterns are laid out up
  // to the highest one in the whole table.
  std::fill(std::begin(Mod.patterns), std::end(Mod.patterns), nullptr);
  const std::size_t patternBytes = static_cast<std::size_t>(Mod.channels) * 256;
  const BYTE* cursor = data + layout.patternStart;
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < MOD_ORDER_ENTRIES; ++i) {
    while (Mod.header[MOD_ORDER_TABLE + i] >= n) {
      Mod.patterns[n] = cursor;
      ++n;
      cursor += patternBytes;
    }
  }

  for (std::int32_t s = 0; s < MOD_SAMPLES; ++s) {
    BYTE* header = SampleHeader(s);
    WORD length = WordsToBytes(header + SAMPLE_LENGTH);
    WORD loopStart = WordsToBytes(header + SAMPLE_REPEAT_START);
    WORD loopLength = WordsToBytes(header + SAMPLE_REPEAT_LENGTH);
    Mod.samples[s] = nullptr;
    if (length != 0) {
      Mod.samples[s] = cursor;
      const std::size_t room = static_cast<std::size_t>(end - cursor);
      // The next sample starts at most at the end of the module.
      cursor += std::min<std::size_t>(length, room);
      if (length < loopStart + loopLength) loopLength = static_cast<WORD>(length - loopStart);
      // Not trusted: a truncated sample plays only what the module holds,
      // and a loop start past the sample's end cannot wrap the loop length.
      if (length > room) length = static_cast<WORD>(room);
      ClampLoop(length, loopStart, loopLength);
    }
    PutWord(header + SAMPLE_LENGTH, length);
    PutWord(header + SAMPLE_REPEAT_START, loopStart);
    PutWord(header + SAMPLE_REPEAT_LENGTH, loopLength);
  }

  // Voices may still point into an earlier module.
  std::fill(std::begin(Mod.voices), std::end(Mod.voices), ModVoice{});
  Mod.end = end;
  Mod.rate = MIX_RATE;
  Mixer.moduleReady.store(1, std::memory_order_release);
  return 0;
}

int ModStart() {
  if (Mixer.moduleReady.load(std::memory_order_acquire) == 0) return -1;
  // Mended: without a block to render into (its allocation failed) there is
  // no music.
  if (Mixer.musicBlock == nullptr) return -1;
  Mod.orderPos = 0;
  Mod.cellIndex = 0;
  // Kept quirk: the restart byte is ignored; the song always starts again at
  // position 0.
  Mod.rowBase = Mod.rate * START_SPEED / 51;
  Mod.rowCounter = Mod.rowBase + 1;  // the first output sample begins a row
  Mod.pitch = PITCH_BASE / Mod.rate;
  // Only volume and period: a sounding voice keeps stepping, silently.
  for (ModVoice& voice : Mod.voices) {
    voice.volume = 0;
    voice.period = START_PERIOD;
  }
  ModRenderBlock(Mixer.musicBlock);
  Mixer.musicReadPos = 0;
  Mixer.musicOn.store(1, std::memory_order_release);
  return 0;
}

int ModNextBlock(BYTE* block) {
  // Kept quirk: one position past the song's last is played: the position
  // equal to the song's length, and whatever follows it up to the next block
  // boundary.
  if (Mod.header[MOD_SONG_LENGTH] < Mod.orderPos) return 1;
  ModRenderBlock(block);
  return 0;
}

void ModRenderBlock(BYTE* block) {
  CountCycles(ModuleBlockCycles);
  std::memset(BlockSum, 0, sizeof BlockSum);
  std::int32_t j = 0;
  while (j < MUSIC_BLOCK_SIZE) {
    const std::int32_t runStart = j;
    if (static_cast<std::uint32_t>(Mod.rowBase) < static_cast<std::uint32_t>(Mod.rowCounter)) {
      PlayRow();
      Mod.rowCounter = 0;
      ++j;  // the row's first sample counts nothing
    }
    // Every further sample up to the next row counts one; the voices change
    // only at rows, so they are mixed a whole run at a time.
    const std::uint32_t untilRow =
        static_cast<std::uint32_t>(Mod.rowBase) - static_cast<std::uint32_t>(Mod.rowCounter) + 1;
    const std::int32_t counted = static_cast<std::int32_t>(
        std::min<std::uint32_t>(untilRow, static_cast<std::uint32_t>(MUSIC_BLOCK_SIZE - j)));
    Mod.rowCounter += counted;
    j += counted;
    for (std::int32_t k = 0; k < Mod.channels; ++k) {
      MixVoice(Mod.voices[k], BlockSum + runStart, j - runStart);
    }
  }
  ClampBlock(block);
}

void ModPlayCell(const BYTE* cell, ModVoice& voice) {
  const WORD period = static_cast<WORD>(((cell[0] & 0x0F) << 8) | cell[1]);
  const std::int32_t number = (cell[0] & 0xF0) | (cell[2] >> 4);
  const std::int32_t effect = cell[2] & 0x0F;
  const std::int32_t parameter = cell[3];

  if (period != 0) {
    // Mended: a sample number beyond the table is no sample change.
    if (number != 0 && number <= MOD_SAMPLES) voice.sample = static_cast<WORD>(number - 1);
    const BYTE* header = SampleHeader(voice.sample);
    voice.data = Mod.samples[voice.sample];
    voice.length = GetWord(header + SAMPLE_LENGTH);
    voice.loopStart = GetWord(header + SAMPLE_REPEAT_START);
    voice.loopLength = GetWord(header + SAMPLE_REPEAT_LENGTH);
    voice.volume = header[SAMPLE_VOLUME];
    voice.period = period;
    voice.step = 0;
  }

  switch (effect) {
    case 9: {
      // Kept quirk: a sample offset reads on past the sample's end.
      // Mended: but never past the end of the module.
      // Moves the read window without shortening it: it reads into the data
      // that follows the sample.
      if (voice.length == 0) break;
      const std::size_t offset = static_cast<std::size_t>(parameter) * 256;
      const std::size_t room = static_cast<std::size_t>(Mod.end - voice.data);
      if (offset >= room) {
        voice.length = 0;
        break;
      }
      voice.data += offset;
      if (offset + voice.length > room) {
        voice.length = static_cast<WORD>(room - offset);
        ClampLoop(voice.length, voice.loopStart, voice.loopLength);
      }
      break;
    }
    case 11:
      // Kept quirk: a position jump keeps the row.
      // The cell index is kept: the next row is the following row number of
      // the pattern at the new position.
      Mod.orderPos = static_cast<WORD>(parameter);
      break;
    case 12:
      // Kept quirk: a volume above 64 is not limited.
      voice.volume = static_cast<BYTE>(parameter);  // no limit at 64
      break;
    case 13:
      // Kept quirk: a pattern break reads its row in binary.
      // The parameter is a plain row number, not two decimal digits.
      Mod.cellIndex = static_cast<WORD>(parameter * Mod.channels);
      ++Mod.orderPos;
      break;
    case 15:
      // Every value is a speed; there is no tempo setting.
      Mod.rowBase = parameter * Mod.rate / 51;
      break;
    default:
      break;
  }
}
