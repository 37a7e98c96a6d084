// What the loader makes of a module, what it refuses, and where it clamps.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "fake_core.h"
#include "sound/mixer.h"
#include "sound/module_check.h"
#include "sound/module_player.h"
#include "sound_fixture.h"

namespace {

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSound();
    Mixer.musicBlock = block.data();
  }
  void TearDown() override { ResetSound(); }

  // Reads a 16-bit field of a sample header as the loader left it in Mod.header, in host order;
  // memcpy avoids an unaligned read.
  static WORD Field(int sample, int offset) {
    WORD value;
    std::memcpy(&value, Mod.header + 20 + 30 * sample + offset, 2);
    return value;
  }

  std::array<BYTE, MUSIC_BLOCK_SIZE> block{};
};

music::Module TwoSamples() {
  music::Module module;
  // 200 bytes with a loop from word 90 that is 20 words long; 180 + 40 bytes would run past the
  // end.
  module.samples.push_back({"first", std::vector<std::int8_t>(200, 1), 40, 90, 20});
  // An empty sample gets no data pointer and takes up no bytes.
  module.samples.push_back({"", {}, 0, 0, 1});
  module.samples.push_back({"third", std::vector<std::int8_t>(100, 3), 64, 0, 1});
  module.songLength = 1;
  module.order = {0, 1, 0, 0, 2};  // entries past L still lay out patterns
  for (int p = 0; p < 3; ++p) module.patterns.push_back(music::EmptyPattern(4));
  return module;
}

TEST_F(LoadTest, TablesPointIntoTheModuleAndLengthsBecomeBytes) {
  const std::vector<std::uint8_t> bytes = music::WriteModule(TwoSamples());
  ASSERT_EQ(0, ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(1, Mixer.moduleReady.load());
  EXPECT_EQ(0, Mixer.musicOn.load());
  EXPECT_EQ(4, Mod.channels);
  // Pattern p begins at 1084 + 1024 * p.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(bytes.data() + 1084 + 1024 * p, Mod.patterns[p]);
  EXPECT_EQ(nullptr, Mod.patterns[3]);
  EXPECT_EQ(bytes.data() + 1084 + 3 * 1024, Mod.samples[0]);
  EXPECT_EQ(nullptr, Mod.samples[1]);
  // The third sample follows the first directly, because the empty sample takes no bytes.
  EXPECT_EQ(Mod.samples[0] + 200, Mod.samples[2]);
  EXPECT_EQ(200, Field(0, 22));
  // 90 words become 180 bytes.
  EXPECT_EQ(180, Field(0, 26));
  EXPECT_EQ(20, Field(0, 28)) << "the loop is cut at the sample's end";
  EXPECT_EQ(100, Field(2, 22));
  // A 1-word loop becomes 2 bytes.
  EXPECT_EQ(2, Field(2, 28));
  EXPECT_EQ(bytes.data() + bytes.size(), Mod.end);
}

TEST_F(LoadTest, TruncatedSamplesPlayOnlyWhatTheModuleHolds) {
  music::Module module = TwoSamples();
  module.samples[2].repeatStartWords = 80;  // past its 50 words
  std::vector<std::uint8_t> bytes = music::WriteModule(module);
  // The file now ends 60 bytes into the third sample.
  bytes.resize(bytes.size() - 40);  // the third sample loses 40 of its 100 bytes
  ASSERT_EQ(0, ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(60, Field(2, 22));
  EXPECT_EQ(60, Field(2, 26));
  // The loop start of 160 bytes lies past the 60 bytes that are left, so it is clamped to the end
  // and the loop length becomes 0.
  EXPECT_EQ(0, Field(2, 28));
  EXPECT_EQ(Mod.samples[2] + 60, Mod.end);
}

struct Refusal {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  ModFault fault;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

class RefusalTest : public LoadTest, public ::testing::WithParamInterface<Refusal> {};

// A refused load must leave the module that was loaded before, and its playing state, exactly as
// they were.
TEST_P(RefusalTest, RefusesAndChangesNothing) {
  const std::vector<std::uint8_t> good = music::WriteModule(TwoSamples());
  ASSERT_EQ(0, ModLoadBytes(good.data(), static_cast<DWORD>(good.size())));
  ASSERT_EQ(0, ModStart());
  std::array<BYTE, MOD_HEADER_SIZE> header;
  // Snapshots the header tables of the good load, to compare them after the refusal.
  std::memcpy(header.data(), Mod.header, header.size());

  std::vector<std::uint8_t> bad = good;
  GetParam().spoil(bad);
  EXPECT_EQ(GetParam().fault, ModCheck(bad.data(), static_cast<DWORD>(bad.size())));
  EXPECT_EQ(-1, ModLoadBytes(bad.data(), static_cast<DWORD>(bad.size())));
  EXPECT_EQ(0, std::memcmp(header.data(), Mod.header, header.size()));
  EXPECT_EQ(good.data() + 1084, Mod.patterns[0]);
  EXPECT_EQ(good.data() + good.size(), Mod.end);
  EXPECT_EQ(1, Mixer.moduleReady.load());
  EXPECT_EQ(1, Mixer.musicOn.load()) << "the music that plays goes on";
}

void Resize(std::vector<std::uint8_t>& bytes, std::size_t size) {
  bytes.resize(size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"Empty", [](auto& b) { Resize(b, 0); }, ModFault::TooShort},
        Refusal{"BelowTheShortHeader", [](auto& b) { Resize(b, 599); }, ModFault::TooShort},
        // Without room for its tag a module is read as 15 samples, whose
        // patterns then cannot fit.
        Refusal{"BelowTheTag", [](auto& b) { Resize(b, 1083); }, ModFault::PatternsPastEnd},
        Refusal{"SongLength128", [](auto& b) { b[950] = 128; }, ModFault::SongTooLong},
        Refusal{"OrderEntry64PastL", [](auto& b) { b[952 + 127] = 64; }, ModFault::PatternNumber},
        Refusal{"PatternsCut", [](auto& b) { Resize(b, 1084 + 3 * 1024 - 1); },
                ModFault::PatternsPastEnd},
        Refusal{"FifteenSampleSongLength",
                [](auto& b) {
                  // Spoiling the tag makes the bytes read as 15 samples, whose song-length byte
                  // sits at 20 + 15 * 30 = 470.
                  b[1080] = 'x';
                  b[470] = 200;
                },
                ModFault::SongTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTest, LimitsThemselvesAreAccepted) {
  music::Module module = TwoSamples();
  // The largest values accepted: song length 127, all 128 order entries used, pattern 63, making
  // 64 patterns.
  module.songLength = 127;
  module.order.assign(128, 0);
  module.order[127] = 63;
  module.patterns.assign(64, music::EmptyPattern(4));
  module.samples[0].data.assign(65534, 0);
  module.samples[0].repeatStartWords = 0;
  // 32767 words is 65534 bytes, so the loop covers the whole sample, the largest a 16-bit word
  // count allows.
  module.samples[0].repeatLengthWords = 32767;
  const std::vector<std::uint8_t> bytes = music::WriteModule(module);
  EXPECT_EQ(ModFault::None, ModCheck(bytes.data(), static_cast<DWORD>(bytes.size())));
  ASSERT_EQ(0, ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(65534, Field(0, 22));
  // The last pattern begins at 1084 + 63 * 1024.
  EXPECT_EQ(bytes.data() + 1084 + 63 * 1024, Mod.patterns[63]);
}

// A sample of 65,600 bytes: its length wraps in 16 bits to 64, so it plays
// its first 64 bytes and the next sample starts inside it. Played through two
// blocks, the garbled music is pinned by its bytes.
TEST_F(LoadTest, ASampleOver65535BytesWrapsAndPlaysGarbled) {
  music::Module module;
  std::vector<std::int8_t> ramp(65600);
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    // A ramp from -100 to 99 in steps of 7 modulo 200, so the bytes differ from one position to
    // the next.
    ramp[i] = static_cast<std::int8_t>(static_cast<int>((i * 7) % 200) - 100);
  }
  module.samples.push_back({"long", ramp, 64, 0, 8});
  module.samples.push_back({"after", std::vector<std::int8_t>(400, 90), 48, 0, 200});
  module.songLength = 0;
  module.order = {0};
  module.patterns.push_back(music::EmptyPattern(4));
  module.patterns[0].rows[0][0] = {428, 1, 0, 0};
  module.patterns[0].rows[0][1] = {214, 2, 0, 0};
  const std::vector<std::uint8_t> bytes = music::WriteModule(module);
  ASSERT_EQ(ModFault::None, ModCheck(bytes.data(), static_cast<DWORD>(bytes.size())));
  ASSERT_EQ(0, ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
  // 65600 - 65536 = 64.
  EXPECT_EQ(64, Field(0, 22));
  // A repeat of 8 words is 16 bytes and fits inside the 64 bytes that remain.
  EXPECT_EQ(16, Field(0, 28));
  EXPECT_EQ(Mod.samples[0] + 64, Mod.samples[1]) << "the next sample starts inside the long one";
  EXPECT_EQ(400, Field(1, 22));
  ASSERT_EQ(0, ModStart());

  // The first block, rendered by ModStart, plus two more mixed blocks: three blocks in all are
  // hashed.
  std::vector<std::uint8_t> played(block.begin(), block.end());
  const std::vector<std::uint8_t> more = Mix(2 * MUSIC_BLOCK_SIZE);
  played.insert(played.end(), more.begin(), more.end());
  std::uint64_t hash = 14695981039346656037ull;
  int sounding = 0;
  for (std::uint8_t sample : played) {
    hash = (hash ^ sample) * 1099511628211ull;
    sounding += sample != 128;
  }
  EXPECT_GT(sounding, MUSIC_BLOCK_SIZE) << "both voices sound";
  // Pins the exact garbled output, so any change to how a wrapped length is handled shows up here.
  EXPECT_EQ(0x5ba6fa6d23ec23e6ull, hash);
}

TEST_F(LoadTest, LoadsTheResourceOrNothing) {
  const std::vector<std::uint8_t> bytes = music::WriteModule(TwoSamples());
  // No resource has been set up yet, so the lookup finds nothing.
  EXPECT_EQ(-1, ModLoad(nullptr, 100)) << "no resource";
  fake::State().resourceData = bytes.data();
  fake::State().resourceSize = static_cast<DWORD>(bytes.size());
  // The fake only knows id 100.
  EXPECT_EQ(-1, ModLoad(nullptr, 101));
  fake::State().loadFails = true;
  EXPECT_EQ(-1, ModLoad(nullptr, 100));
  // A failed LoadResource leaves no module ready.
  EXPECT_EQ(0, Mixer.moduleReady.load());
  fake::State().loadFails = false;
  EXPECT_EQ(0, ModLoad(nullptr, 100));
  EXPECT_EQ(1, Mixer.moduleReady.load());
  EXPECT_EQ(bytes.data() + bytes.size(), Mod.end);
}

TEST_F(LoadTest, StartNeedsALoadedModuleAndRestartsAtSpeedSix) {
  // ModStart refuses when no module is loaded and does not turn music on.
  EXPECT_EQ(-1, ModStart());
  EXPECT_EQ(0, Mixer.musicOn.load());
  const std::vector<std::uint8_t> bytes = music::WriteModule(TwoSamples());
  ASSERT_EQ(0, ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
  ASSERT_EQ(0, ModStart());
  // rowBase and the read position are disturbed here, so the restart has to put them back.
  Mod.rowBase = 0;
  Mixer.musicReadPos = 17;
  // A voice sounding when the song restarts keeps stepping, silently.
  Mod.voices[2] = {Mod.samples[0], 0, 200, 180, 20, 428, 50, 0};
  ASSERT_EQ(0, ModStart());
  EXPECT_EQ(941, Mod.rowBase);
  EXPECT_EQ(0, Mixer.musicReadPos);
  EXPECT_EQ(1, Mixer.musicOn.load());
  EXPECT_EQ(0, Mod.voices[2].volume);
  EXPECT_EQ(448, Mod.voices[2].period);
  EXPECT_EQ(Mod.samples[0] + 180, Mod.voices[2].data) << "it has wrapped into its loop";
  // The patterns are empty, so the freshly rendered first block is all silence.
  EXPECT_EQ(std::vector<BYTE>(MUSIC_BLOCK_SIZE, 128),
            std::vector<BYTE>(block.begin(), block.end()));
}

}  // namespace
