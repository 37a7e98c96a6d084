// Timing, pitch, effects and song end of the module player, heard through
// the mixer's music path.
#include <gtest/gtest.h>

#include <array>

#include "sound/mixer.h"
#include "sound/module_player.h"
#include "sound_fixture.h"

namespace {

using music::Cell;

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSound();
    Mixer.musicBlock = block.data();
  }
  void TearDown() override { ResetSound(); }

  void Load(const std::vector<std::uint8_t>& bytes) {
    module = bytes;
    ASSERT_EQ(0, ModLoadBytes(module.data(), static_cast<DWORD>(module.size())));
    ASSERT_EQ(0, ModStart());
  }
  std::vector<PlayedRow> Play(const MarkerSong& song, std::size_t samples) {
    Load(BuildMarkerModule(song));
    return DecodeRows(Mix(samples));
  }

  std::array<BYTE, MUSIC_BLOCK_SIZE> block{};
  std::vector<std::uint8_t> module;
};

// A module of one channel-0 note per listed row, on sample 1.
// The loop defaults to the sample's last word, silent in these tests.
std::vector<std::uint8_t> NoteModule(std::vector<std::int8_t> sample,
                                     std::vector<std::pair<int, Cell>> cells, int volume = 64,
                                     int repeatStart = -1, int repeatLength = 1) {
  music::Module module;
  if (repeatStart < 0) repeatStart = static_cast<int>(sample.size() / 2) - 1;
  module.samples.push_back({"s", std::move(sample), volume, repeatStart, repeatLength});
  module.songLength = 0;
  module.order = {0};
  module.patterns.push_back(music::EmptyPattern(4));
  for (auto& [row, cell] : cells) module.patterns[0].rows[static_cast<std::size_t>(row)][0] = cell;
  return music::WriteModule(module);
}

std::vector<std::int8_t> Impulse(std::size_t length, std::size_t at, int value) {
  std::vector<std::int8_t> sample(length, 0);
  sample[at] = static_cast<std::int8_t>(value);
  return sample;
}

std::vector<long> NonSilent(const std::vector<std::uint8_t>& out) {
  std::vector<long> at;
  for (std::size_t j = 0; j < out.size(); ++j) {
    if (out[j] != 128) at.push_back(static_cast<long>(j));
  }
  return at;
}

TEST_F(PlayerTest, StartSetsRowBaseAndPitchAndBeginsARowAtOnce) {
  Load(NoteModule(Impulse(64, 0, 127), {{0, {428, 1, 0, 0}}}));
  EXPECT_EQ(941, Mod.rowBase);
  EXPECT_EQ(430, Mod.pitch);
  EXPECT_EQ(8000, Mod.rate);
  EXPECT_EQ(128 + 127 * 64 / 256, block[0]) << "row 0's note sounds in the first sample";
  EXPECT_EQ(448, Mod.voices[3].period);
}

TEST_F(PlayerTest, RowsAtSpeedFourBeginEvery629Samples) {
  MarkerSong song;
  song.speed = 4;
  const std::vector<PlayedRow> rows = Play(song, 4000);
  ASSERT_EQ(7u, rows.size()) << "six whole rows and part of a seventh";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(static_cast<long>(629 * r), rows[r].sample);
    EXPECT_EQ(static_cast<int>(r), rows[r].row);
  }
}

TEST_F(PlayerTest, RowsAtSpeedSixLast943Samples) {
  // Without a speed effect the song stays at its start speed.
  Load(NoteModule(Impulse(4, 0, 127), {{0, {428, 1, 0, 0}}, {1, {428, 1, 0, 0}}}));
  EXPECT_EQ((std::vector<long>{0, 943}),
            NonSilent(std::vector<std::uint8_t>(block.begin(), block.end())));
}

TEST_F(PlayerTest, SpeedZeroMakesTwoSampleRows) {
  MarkerSong song;
  song.speed = 0;
  const std::vector<PlayedRow> rows = Play(song, 40);
  ASSERT_EQ(20u, rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(static_cast<long>(2 * r), rows[r].sample);
}

TEST_F(PlayerTest, Period428ReadsByte430AtStep428) {
  Load(NoteModule(Impulse(1000, 430, 100), {{0, {428, 1, 0, 0}}}));
  EXPECT_EQ((std::vector<long>{428}),
            NonSilent(std::vector<std::uint8_t>(block.begin(), block.end())));
  EXPECT_EQ(128 + 100 * 64 / 256, block[428]);
}

TEST_F(PlayerTest, OneShotSampleFallsSilentOnItsTwoZeroBytes) {
  std::vector<std::int8_t> sample(12978, 64);
  sample[0] = sample[1] = 0;
  Load(NoteModule(sample, {{0, {428, 1, 0, 0}}}, 64, 0, 1));
  const std::vector<std::uint8_t> out = Mix(4 * MUSIC_BLOCK_SIZE);
  // Byte i is first read at step ceil(i * 428 / 430): the last one at 12917.
  const long last = (12977L * 428 + 429) / 430;
  const std::vector<long> sounding = NonSilent(out);
  ASSERT_FALSE(sounding.empty());
  EXPECT_EQ(2, sounding.front());
  EXPECT_EQ(last, sounding.back());
  EXPECT_EQ(static_cast<std::size_t>(last - 1), sounding.size());
  EXPECT_EQ(2u, Mod.voices[0].length) << "cycles over its first word";
}

TEST_F(PlayerTest, LoopCyclesThroughItsBytesFromTheWrap) {
  // 8 bytes, loop over bytes 4-7; period 430 steps exactly one byte a sample.
  Load(NoteModule({4, 8, 12, 16, 20, 24, 28, 32}, {{0, {430, 1, 0, 0}}}, 64, 2, 2));
  std::vector<int> heard;
  for (int j = 0; j < 16; ++j) heard.push_back((block[static_cast<std::size_t>(j)] - 128) * 4);
  // The wrap reads the loop's first byte, and the next sample reads it again.
  EXPECT_EQ((std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 20, 20, 24, 28, 32, 20, 20, 24}),
            heard);
}

struct StepCase {
  WORD period;
  DWORD step;  // where the voice starts
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "period " << c.period << " from step " << c.step;
}

class PlayerStepTest : public PlayerTest, public ::testing::WithParamInterface<StepCase> {};

// Sample number step reads byte 430 x step / period, the product wrapping at
// 32 bits; past the window it wraps into the loop. Checked sample by sample
// against that division over a whole block without a row.
TEST_P(PlayerStepTest, ReadsBytePitchTimesStepOverPeriod) {
  std::vector<std::int8_t> bytes(60000);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::int8_t>((i * 7919 + i / 256) % 255 - 127);
  }
  Load(NoteModule(bytes, {}, 64, 1000, 1500));
  Mod.rowBase = 40000;
  Mod.rowCounter = 0;
  ModVoice& voice = Mod.voices[0];
  voice.data = Mod.samples[0];
  voice.length = 60000;
  voice.loopStart = 1000;
  voice.loopLength = 3000;
  voice.period = GetParam().period;
  voice.volume = 255;
  voice.step = GetParam().step;

  ModVoice expected = voice;
  std::array<BYTE, MUSIC_BLOCK_SIZE> out{};
  ModRenderBlock(out.data());
  for (std::size_t j = 0; j < out.size(); ++j) {
    const std::uint32_t i = static_cast<std::uint32_t>(430u * expected.step) / expected.period;
    ++expected.step;
    const bool inside = i < expected.length;
    if (!inside) {
      expected.data += expected.loopStart;
      expected.loopStart = 0;
      expected.step = 0;
      expected.length = expected.loopLength;
    }
    const int value = static_cast<std::int8_t>(expected.data[inside ? i : 0]);
    ASSERT_EQ(128 + value * 255 / 256, out[j]) << "sample " << j;
  }
  EXPECT_EQ(expected.data, voice.data);
  EXPECT_EQ(expected.step, voice.step);
  EXPECT_EQ(expected.length, voice.length);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerStepTest,
                         ::testing::Values(StepCase{428, 0}, StepCase{1, 0}, StepCase{113, 7},
                                           StepCase{856, 5000}, StepCase{4095, 0},
                                           StepCase{428, 9988295},  // the last unwrapped product
                                           StepCase{428, 10000000}));

struct VolumeCase {
  int value;     // sample byte
  int volume;    // C parameter
  int channels;  // voices playing it
  int expected;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << "byte " << c.value << " at volume " << c.volume << " on " << c.channels << " voices";
}

class PlayerVolumeTest : public PlayerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(PlayerVolumeTest, VolumeHasNoLimitAndTheBlockClamps) {
  const VolumeCase& c = GetParam();
  music::Module song;
  song.samples.push_back({"s", {static_cast<std::int8_t>(c.value), 0}, 64, 0, 1});
  song.order = {0};
  song.patterns.push_back(music::EmptyPattern(4));
  for (int k = 0; k < c.channels; ++k) {
    song.patterns[0].rows[0][static_cast<std::size_t>(k)] = {428, 1, 12, c.volume};
  }
  Load(music::WriteModule(song));
  EXPECT_EQ(c.expected, block[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerVolumeTest,
                         ::testing::Values(VolumeCase{127, 64, 1, 128 + 31},
                                           VolumeCase{127, 80, 1, 128 + 39},
                                           VolumeCase{-128, 64, 1, 128 - 32},
                                           VolumeCase{-1, 1, 1, 128},  // -1/256 truncates to 0
                                           VolumeCase{127, 255, 4, 255},
                                           VolumeCase{-128, 255, 4, 0}));

TEST_F(PlayerTest, NoteWithoutSampleRestartsTheLastOneAtItsOwnVolume) {
  music::Module song;
  song.samples.push_back({"a", {100, 0, 0, 0}, 64, 1, 1});
  song.samples.push_back({"b", {50, 0, 0, 0}, 32, 1, 1});
  song.order = {0};
  song.patterns.push_back(music::EmptyPattern(4));
  auto& rows = song.patterns[0].rows;
  rows[0][0] = {428, 2, 12, 64};  // louder than its own volume
  rows[1][0] = {428, 0, 0, 0};    // sample 2 again, at 32
  rows[2][0] = {0, 1, 0, 0};      // a sample number alone changes nothing
  rows[3][0] = {428, 40, 0, 0};   // beyond the table: no sample change
  Load(music::WriteModule(song));
  EXPECT_EQ(128 + 50 * 64 / 256, block[0]);
  EXPECT_EQ(128 + 50 * 32 / 256, block[943]);
  EXPECT_EQ(128, block[2 * 943]);
  EXPECT_EQ(128 + 50 * 32 / 256, block[3 * 943]);
  EXPECT_EQ(1, Mod.voices[0].sample);
}

TEST_F(PlayerTest, SampleOffsetMovesTheWindowIntoWhatFollows) {
  music::Module song;
  // Sample 1 is 256 bytes; offset 1 reads sample 2's bytes 0-255 instead.
  song.samples.push_back({"a", std::vector<std::int8_t>(256, 0), 64, 126, 1});
  std::vector<std::int8_t> b(768, 0);
  b[0] = 120;
  b[255] = 60;
  song.samples.push_back({"b", b, 64, 383, 1});
  song.order = {0};
  song.patterns.push_back(music::EmptyPattern(4));
  song.patterns[0].rows[0][0] = {428, 1, 9, 1};
  song.patterns[0].rows[1][0] = {0, 0, 9, 1};  // without a note it moves the window too
  Load(music::WriteModule(song));
  // The window keeps its 256 bytes: byte 255 is heard, at step 254.
  EXPECT_EQ((std::vector<long>{0, 254}),
            NonSilent(std::vector<std::uint8_t>(block.begin(), block.end())));
  EXPECT_EQ(128 + 120 * 64 / 256, block[0]);
  EXPECT_EQ(128 + 60 * 64 / 256, block[254]);
  // After the wrap into its loop (bytes 252-253) the second offset moved it on by 256.
  EXPECT_EQ(module.data() + module.size() - 768 + 252 + 256, Mod.voices[0].data);
}

TEST_F(PlayerTest, SampleOffsetNeverReadsPastTheModule) {
  // The last sample: any offset pushes its window past the end.
  music::Module song;
  std::vector<std::int8_t> sample(1024, 0);
  sample[512] = 100;
  sample[1021] = 50;
  song.samples.push_back({"a", sample, 64, 511, 1});
  song.order = {0};
  song.patterns.push_back(music::EmptyPattern(4));
  song.patterns[0].rows[0][0] = {428, 1, 9, 2};  // half way: plays the rest
  song.patterns[0].rows[1][0] = {428, 1, 9, 4};  // at the end: nothing left
  song.patterns[0].rows[2][0] = {428, 1, 9, 255};
  Load(music::WriteModule(song));
  // Byte 1021 is byte 509 of the moved window; its loop now lies past the end.
  const long at = (509 * 428 + 429) / 430;
  EXPECT_EQ((std::vector<long>{0, at}),
            NonSilent(std::vector<std::uint8_t>(block.begin(), block.end())));
  EXPECT_EQ(128 + 100 * 64 / 256, block[0]);
  EXPECT_EQ(128 + 50 * 64 / 256, block[static_cast<std::size_t>(at)]);
  EXPECT_EQ(0u, Mod.voices[0].length);
}

TEST_F(PlayerTest, PatternBreakGoesToAPlainRowNumber) {
  MarkerSong song;
  song.effects[{0, 0}] = {{0, 0, 13, 16}};
  song.effects[{1, 20}] = {{0, 0, 13, 64}};  // 64 or more: row 0 two positions on
  const auto rows = Play(song, 2 * (1 + 5 + 64 + 10));
  // Position 4 (past L, still in the block) is pattern 0 again, with its break.
  EXPECT_EQ(Rows({{0, 0, 0}, {1, 16, 20}, {3, 0, 63}, {0, 0, 0}, {0, 16, 24}}), rows);
}

TEST_F(PlayerTest, PositionJumpKeepsTheRowNumber) {
  MarkerSong song;
  song.songLength = 5;
  song.order = {0, 1, 2, 3, 1, 2};
  song.effects[{0, 10}] = {{0, 0, 11, 3}};  // row 10: on at row 11 of position 3
  song.effects[{3, 63}] = {{0, 0, 11, 4}};  // row 63: row 0 of position 5
  const auto rows = Play(song, 2 * (11 + 53 + 64 + 3));
  EXPECT_EQ(Rows({{0, 0, 10}, {3, 11, 63}, {2, 0, 63}, {0, 0, 2}}), rows);
}

TEST_F(PlayerTest, JumpThenBreakInOneRowGoesPastTheJumpTarget) {
  MarkerSong song;
  song.channels = 6;
  song.tag = "6CHN";
  song.songLength = 5;
  song.order = {0, 1, 2, 3, 0, 1};
  song.effects[{0, 5}] = {{0, 0, 11, 2}, {0, 0, 13, 7}};
  const auto rows = Play(song, 2 * (6 + 3));
  EXPECT_EQ(Rows({{0, 0, 5}, {3, 7, 9}}), rows);
}

TEST_F(PlayerTest, SixChannelPatternsEndAfter384Cells) {
  MarkerSong song;
  song.channels = 6;
  song.tag = "6CHN";
  const auto rows = Play(song, 2 * (64 + 64 + 1));
  EXPECT_EQ(6, Mod.channels);
  EXPECT_EQ(1536, Mod.patterns[1] - Mod.patterns[0]);
  EXPECT_EQ(Rows({{0, 0, 63}, {1, 0, 63}, {2, 0, 0}}), rows);
}

TEST_F(PlayerTest, FifteenSampleLayoutHasNoTag) {
  MarkerSong song;
  song.tag = "";
  const auto rows = Play(song, 2 * 66);
  EXPECT_EQ(4, Mod.channels);
  EXPECT_EQ(module.data() + 600, Mod.patterns[0]);
  EXPECT_EQ(song.songLength, Mod.header[950]);
  EXPECT_EQ(1, Mod.header[953]);
  for (int s = 15; s < 31; ++s) EXPECT_EQ(nullptr, Mod.samples[s]) << s;
  EXPECT_EQ(Rows({{0, 0, 63}, {1, 0, 1}}), rows);
}

TEST_F(PlayerTest, SongPlaysPositionLAndRestartsAtTheNextBlockBoundary) {
  MarkerSong song;
  song.speed = 4;
  song.songLength = 23;
  song.patterns = 25;
  song.order.clear();
  for (int p = 0; p < 24; ++p) song.order.push_back(p);
  song.order.resize(128, 24);
  // 25 patterns of 64 rows at 629 samples, and a little of the second pass.
  const std::size_t total = 25 * 64 * 629 + 8000;
  const auto rows = Play(song, total - MUSIC_BLOCK_SIZE);
  std::size_t restart = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].pattern == 0 && rows[r].row == 0) {
      restart = r;
      break;
    }
  }
  ASSERT_NE(0u, restart);
  for (int p = 0; p < 24; ++p) {
    for (int r = 0; r < 64; ++r) {
      ASSERT_EQ((PlayedRow{p, r, 0}), rows[static_cast<std::size_t>(64 * p + r)]);
    }
  }
  // Position 24 sounds until the next block boundary; the song begins again on it.
  const long reached = 24L * 64 * 629;
  const long boundary = rows[restart].sample;
  EXPECT_EQ(0, boundary % MUSIC_BLOCK_SIZE);
  EXPECT_GT(boundary, reached);
  EXPECT_LE(boundary - MUSIC_BLOCK_SIZE, reached);
  EXPECT_EQ(24, rows[restart - 1].pattern);
  EXPECT_EQ((PlayedRow{0, 1, 0}), rows[restart + 1]);
}

TEST_F(PlayerTest, JumpBeyondTheOrderTableEndsTheSong) {
  MarkerSong song;
  song.songLength = 3;
  song.effects[{0, 1}] = {{0, 0, 11, 200}};
  Load(BuildMarkerModule(song));
  const auto rows = DecodeRows(std::vector<std::uint8_t>(block.begin(), block.end()));
  EXPECT_EQ(Rows({{0, 0, 1}}), rows) << "no row is read past the order table";
  EXPECT_EQ(1, ModNextBlock(block.data()));
}

TEST_F(PlayerTest, BreakOnTheLastPositionEndsTheSong) {
  MarkerSong song;
  song.songLength = 127;
  song.order.assign(128, 1);
  song.order[127] = 2;
  song.patterns = 3;
  song.effects[{2, 0}] = {{0, 0, 13, 0}};
  Load(BuildMarkerModule(song));
  Mod.orderPos = 127;
  Mod.cellIndex = 0;
  std::array<BYTE, MUSIC_BLOCK_SIZE> next{};
  ModRenderBlock(next.data());
  EXPECT_EQ(Rows({{2, 0, 0}}), DecodeRows(std::vector<std::uint8_t>(next.begin(), next.end())));
  EXPECT_EQ(1, ModNextBlock(next.data()));
}

}  // namespace
