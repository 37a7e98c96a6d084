/*
 * Builds the marker module the sound tests play and reads the mixer's 8-bit output back into
 * (pattern, row) pairs. BuildMarkerModule writes each row as two one-byte blips whose volumes name
 * the row and the pattern. DecodeRows undoes the player's volume scaling through a lookup table to
 * recover them. Rows spells out the sequence a test expects. ResetSound restores the global mixer,
 * wave and player records that these helpers and the mixer read and write.
 */
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include "fake_core.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "sound/wave_output.h"

void ResetSound() {
  Mixer = MixerState{};
  Wave = WaveState{};
  Mod = ModState{};
  fake::Reset();
}

namespace {

// Volumes that stay apart after the player's x127/256: every third value.
int Marker(int index) {
  return 3 * (index + 1);
}
int Blip(int volume) {
  // Silence is 128, so a marker's byte is 128 plus its scaled volume: marker 3 (row 0) gives 128 +
  // 381/256 = 129, and marker 6 gives 130.
  return 128 + 127 * volume / 256;
}

}  // namespace

std::vector<std::uint8_t> BuildMarkerModule(const MarkerSong& song) {
  music::Module module;
  module.tag = song.tag;
  module.channels = song.channels;
  // Both blips are 4 bytes whose silent second word is the loop.
  module.samples.push_back({"row", {127, 0, 0, 0}, 64, 1, 1});
  module.samples.push_back({"pattern", {0, 127, 0, 0}, 64, 1, 1});
  module.songLength = song.songLength;
  module.order = song.order;
  for (int p = 0; p < song.patterns; ++p) {
    music::Pattern pattern = music::EmptyPattern(song.channels);
    for (int row = 0; row < 64; ++row) {
      auto& cells = pattern.rows[static_cast<std::size_t>(row)];
      cells[0] = {428, 1, 12, Marker(row)};
      cells[1] = {428, 2, 12, Marker(p)};
      cells[static_cast<std::size_t>(song.channels - 1)] = {0, 0, 15, song.speed};
      auto found = song.effects.find({p, row});
      if (found != song.effects.end()) {
        for (std::size_t k = 0; k < found->second.size(); ++k) cells[2 + k] = found->second[k];
      }
    }
    module.patterns.push_back(pattern);
  }
  return music::WriteModule(module);
}

std::vector<PlayedRow> DecodeRows(const std::vector<std::uint8_t>& output) {
  std::map<int, int> index;
  for (int i = 0; i < 64; ++i) index[Blip(Marker(i))] = i;
  std::vector<PlayedRow> rows;
  // Each non-silent byte starts a row: it is the row blip and the next byte is the pattern blip,
  // so j also steps over the pair's second byte.
  for (std::size_t j = 0; j + 1 < output.size(); ++j) {
    if (output[j] == 128) continue;
    auto row = index.find(output[j]);
    auto pattern = index.find(output[j + 1]);
    EXPECT_TRUE(row != index.end() && pattern != index.end()) << "no marker at sample " << j;
    if (row == index.end() || pattern == index.end()) break;
    rows.push_back({pattern->second, row->second, static_cast<long>(j)});
    ++j;
  }
  return rows;
}

std::vector<PlayedRow> Rows(const std::vector<std::vector<int>>& spans) {
  std::vector<PlayedRow> rows;
  for (const auto& span : spans) {
    for (int row = span[1]; row <= span[2]; ++row) rows.push_back({span[0], row, 0});
  }
  return rows;
}

std::vector<std::uint8_t> Mix(std::size_t samples) {
  std::vector<std::uint8_t> out(samples);
  MixSamples(out.data(), static_cast<DWORD>(samples));
  return out;
}
