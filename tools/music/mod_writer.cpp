/*
 * Serialises a Module into a tracker module's bytes: a zero-filled header with title, sample
 * records, song length, restart, order table and tag, then every pattern as four-byte cells, then
 * the raw sample data in sample order. Header numbers are big-endian, and sample lengths and loop
 * points count two-byte words.
 */
#include "mod_writer.h"

#include <algorithm>
#include <stdexcept>

namespace music {

namespace {

// Writes the low 16 bits high byte first; anything above 65535 loses its upper bits.
void PutBigWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

Pattern EmptyPattern(int channels) {
  Pattern pattern;
  pattern.rows.assign(64, std::vector<Cell>(static_cast<std::size_t>(channels)));
  return pattern;
}

void EncodeCell(const Cell& cell, std::uint8_t* out) {
  // The sample number is split into nibbles: its high one shares byte 0 with the top 4 bits of the
  // 12-bit period, its low one shares byte 2 with the effect. Sample 11, period 428 (0x1AC),
  // effect 12, parameter 36 gives 0x01 0xAC 0xBC 0x24.
  out[0] = static_cast<std::uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F));
  out[1] = static_cast<std::uint8_t>(cell.period & 0xFF);
  out[2] = static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
  out[3] = static_cast<std::uint8_t>(cell.parameter & 0xFF);
}

std::vector<std::uint8_t> WriteModule(const Module& module) {
  const bool tagged = !module.tag.empty();
  // Tagged: 20 + 31 × 30 + 2 + 128 + 4 = 1084, the tag at 1080; untagged: 20 + 15 × 30 + 2 + 128 =
  // 600.
  const std::size_t sampleSlots = tagged ? 31 : 15;
  const std::size_t headerSize = tagged ? 1084 : 600;
  if (module.samples.size() > sampleSlots) throw std::invalid_argument("too many samples");
  if (module.order.size() > 128) throw std::invalid_argument("order table over 128 entries");

  std::vector<std::uint8_t> out(headerSize, 0);
  std::copy_n(module.title.begin(), std::min<std::size_t>(module.title.size(), 20), out.begin());
  for (std::size_t s = 0; s < module.samples.size(); ++s) {
    const Sample& sample = module.samples[s];
    if (sample.data.size() % 2 != 0) throw std::invalid_argument("odd sample length");
    const std::size_t at = 20 + 30 * s;
    std::copy_n(sample.name.begin(), std::min<std::size_t>(sample.name.size(), 22),
                out.begin() + static_cast<std::ptrdiff_t>(at));
    PutBigWord(out, at + 22, static_cast<int>(sample.data.size() / 2));
    out[at + 25] = static_cast<std::uint8_t>(sample.volume);
    PutBigWord(out, at + 26, sample.repeatStartWords);
    PutBigWord(out, at + 28, sample.repeatLengthWords);
  }
  const std::size_t songAt = 20 + 30 * sampleSlots;
  out[songAt] = static_cast<std::uint8_t>(module.songLength);
  out[songAt + 1] = static_cast<std::uint8_t>(module.restart);
  for (std::size_t i = 0; i < module.order.size(); ++i) {
    out[songAt + 2 + i] = static_cast<std::uint8_t>(module.order[i]);
  }
  if (tagged) std::copy_n(module.tag.begin(), 4, out.begin() + 1080);

  for (const Pattern& pattern : module.patterns) {
    for (std::size_t row = 0; row < 64; ++row) {
      for (int channel = 0; channel < module.channels; ++channel) {
        std::uint8_t cell[4] = {0, 0, 0, 0};
        // Missing rows or channels become empty cells and channels beyond module.channels are
        // dropped, so each pattern takes exactly 64 × channels × 4 bytes.
        if (row < pattern.rows.size() &&
            static_cast<std::size_t>(channel) < pattern.rows[row].size()) {
          EncodeCell(pattern.rows[row][static_cast<std::size_t>(channel)], cell);
        }
        out.insert(out.end(), cell, cell + 4);
      }
    }
  }
  for (const Sample& sample : module.samples) {
    for (std::int8_t byte : sample.data) out.push_back(static_cast<std::uint8_t>(byte));
  }
  return out;
}

}  // namespace music
