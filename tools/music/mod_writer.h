// Writes tracker modules in the "M.K." layout (or a 6/8-channel tag, or the
// old 15-sample layout without a tag) from plain records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

struct Cell {
  int period = 0;  // 0 = no note
  int sample = 0;  // 1-based; 0 = keep
  int effect = 0;
  int parameter = 0;
};

struct Sample {
  std::string name;
  std::vector<std::int8_t> data;  // an even number of bytes
  int volume = 64;
  int repeatStartWords = 0;
  int repeatLengthWords = 1;
};

struct Pattern {
  // rows[row][channel]
  std::vector<std::vector<Cell>> rows;
};

struct Module {
  std::string title;
  std::string tag = "M.K.";  // empty: the 15-sample layout
  int channels = 4;
  std::vector<Sample> samples;  // up to 31 (15 without a tag)
  int songLength = 0;
  int restart = 0;
  std::vector<int> order;  // up to 128 entries; the rest are 0
  std::vector<Pattern> patterns;
};

Pattern EmptyPattern(int channels);
void EncodeCell(const Cell& cell, std::uint8_t* out);
std::vector<std::uint8_t> WriteModule(const Module& module);

}  // namespace music
