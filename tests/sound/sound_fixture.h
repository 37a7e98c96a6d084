// Shared pieces of the sound tests: a clean slate for the sound globals, and
// a "marker" module whose output tells which pattern and row were played.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "mod_writer.h"

// Puts the mixer, wave output and player records back to their start-up
// values by assigning fresh ones, and empties the scripted core.
void ResetSound();

// Every row's first channel plays a one-byte blip at a volume that names the
// row; the second channel blips one sample later at a volume that names the
// pattern. The last channel sets the speed on every row; the channels in
// between carry the effects a test places.
struct MarkerSong {
  int channels = 4;
  std::string tag = "M.K.";
  int speed = 0;  // 0: a row every 2 samples
  int patterns = 4;
  int songLength = 3;
  std::vector<int> order = {0, 1, 2, 3};
  // (pattern, row) -> effect cell on channel 2 (and 3, ... before the speed).
  std::map<std::pair<int, int>, std::vector<music::Cell>> effects;
};
std::vector<std::uint8_t> BuildMarkerModule(const MarkerSong& song);

struct PlayedRow {
  int pattern;
  int row;
  long sample;  // output index at which the row began
  bool operator==(const PlayedRow& other) const {
    return pattern == other.pattern && row == other.row;
  }
};
std::vector<PlayedRow> DecodeRows(const std::vector<std::uint8_t>& output);

// The rows a plain run through the listed (pattern, first row, last row) spans gives.
std::vector<PlayedRow> Rows(const std::vector<std::vector<int>>& spans);

// Renders samples through the mixer with no effect voice.
std::vector<std::uint8_t> Mix(std::size_t samples);
