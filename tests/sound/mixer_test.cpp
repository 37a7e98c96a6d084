// The mixing arithmetic: effect voices and the music block, without a device.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "fake_core.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "sound_fixture.h"

namespace {

// Points the mixer's music block at a local array and fills it with 128, so music adds nothing
// unless a test changes it.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSound();
    Mixer.musicBlock = music.data();
    music.fill(128);
  }
  void TearDown() override {
    // Effect voices are released through the mixer's own path first; fake::Reset then finds only
    // blocks the code never freed.
    FreeEffectVoices();
    ResetSound();
  }

  // A local-heap block that the mixer takes over.
  static BYTE* Samples(std::initializer_list<int> values) {
    // The block comes from the fake LocalAlloc, so the fake tracks it and the mixer can release it
    // through LocalFree.
    BYTE* data = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, static_cast<UINT>(values.size())));
    int i = 0;
    for (int value : values) data[i++] = static_cast<BYTE>(value);
    return data;
  }

  void PlayMusic() {
    // Music is only mixed when both flags are set.
    Mixer.moduleReady.store(1);
    Mixer.musicOn.store(1);
  }

  std::array<BYTE, MUSIC_BLOCK_SIZE> music{};
};

TEST_F(MixerTest, NothingPlayingIsSilence) {
  // There are 32 slots but no voice in any of them, so every output byte is the zero level.
  Mixer.voiceCount = 32;
  std::vector<std::uint8_t> out(1024, 0);
  MixSamples(out.data(), 1024);
  EXPECT_EQ(std::vector<std::uint8_t>(1024, 128), out);
}

TEST_F(MixerTest, MusicWaitsForBothFlags) {
  music.fill(200);
  // flags 0, 1 and 2 cover every combination except both set: neither, moduleReady only, and
  // musicOn only.
  for (int flags = 0; flags < 3; ++flags) {
    Mixer.moduleReady.store(flags & 1);
    Mixer.musicOn.store(flags >> 1);
    EXPECT_EQ(128, Mix(1)[0]) << "flags " << flags;
  }
  // The read position stays put while music is held back.
  EXPECT_EQ(0, Mixer.musicReadPos);
}

struct SumCase {
  int musicByte;
  int voiceByte;  // -1: no voice
  int expected;
};

void PrintTo(const SumCase& c, std::ostream* os) {
  *os << "music byte " << c.musicByte << ", voice byte " << c.voiceByte;
}

class MixerSumTest : public MixerTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(MixerSumTest, SumsAroundTheZeroLevelAndClamps) {
  const SumCase& c = GetParam();
  Mixer.voiceCount = 1;
  music.fill(static_cast<BYTE>(c.musicByte));
  PlayMusic();
  if (c.voiceByte >= 0) {
    ASSERT_EQ(0, StartEffectVoice(Samples({c.voiceByte}), 0, 1, VOICE_LOOP));
  }
  EXPECT_EQ(c.expected, Mix(1)[0]);
}

// Every input counts as its offset from 128, and the sum is clamped to 0..255. 0 and 255 give -128
// + 127 + 128 = 127; 64 and 100 give -64 - 28 + 128 = 36; 255 and 255 give 382, clamped to 255; 0
// and 0 give -128, clamped to 0.
INSTANTIATE_TEST_SUITE_P(Cases, MixerSumTest,
                         ::testing::Values(SumCase{255, 255, 255}, SumCase{0, 0, 0},
                                           SumCase{200, -1, 200}, SumCase{0, 255, 127},
                                           SumCase{129, 128, 129}, SumCase{64, 100, 36}));

TEST_F(MixerTest, OneShotVoicePlaysToItsEndThenIdles) {
  Mixer.voiceCount = 1;
  BYTE* data = Samples({10, 20, 30, 99});
  // The end index 3 is exclusive, so the 99 is never played.
  ASSERT_EQ(0, StartEffectVoice(data, 0, 3, 0));
  EXPECT_EQ((std::vector<std::uint8_t>{10, 20, 30, 128, 128}), Mix(5));
  // Flags of zero mark the slot idle.
  EXPECT_EQ(0, Mixer.effectVoices[0].flags.load());
  EXPECT_EQ(data, Mixer.effectVoices[0].data) << "an idle slot keeps its data until close";
}

TEST_F(MixerTest, LoopingVoiceCyclesFromPositionZero) {
  Mixer.voiceCount = 1;
  // Playing starts at position 1, but the loop returns to position 0, not to the start position.
  ASSERT_EQ(0, StartEffectVoice(Samples({10, 20, 30}), 1, 3, VOICE_LOOP));
  EXPECT_EQ((std::vector<std::uint8_t>{20, 30, 10, 20, 30, 10, 20}), Mix(7));
}

TEST_F(MixerTest, VoicesTakeFreeSlotsOnlyWithinTheCount) {
  Mixer.voiceCount = 2;
  EXPECT_EQ(0, StartEffectVoice(Samples({1}), 0, 1, VOICE_LOOP));
  // A successful start returns the slot index it took.
  EXPECT_EQ(1, StartEffectVoice(Samples({1, 2}), 0, 2, 0));
  BYTE* third = Samples({3});
  EXPECT_EQ(-1, StartEffectVoice(third, 0, 1, 0));
  // Start 1 with end 1 leaves nothing to play.
  EXPECT_EQ(-1, StartEffectVoice(third, 1, 1, 0)) << "start must lie before the end";
  EXPECT_EQ(-1, StartEffectVoice(nullptr, 0, 1, 0));
  // The one-shot in slot 1 has played its two samples and has gone idle.
  Mix(2);  // slot 1 has finished
  EXPECT_EQ(1, StartEffectVoice(third, 0, 1, 0)) << "a finished slot is reused";
  // Three blocks existed before the reuse. Reusing slot 1 released its old block, which leaves
  // slot 0's block and third.
  EXPECT_EQ(2u, fake::State().allocations.size()) << "the finished slot's block was released";
  FreeEffectVoices();
  EXPECT_TRUE(fake::State().allocations.empty());
  EXPECT_EQ(nullptr, Mixer.effectVoices[0].data);
}

TEST_F(MixerTest, EveryVoiceCountsInTheSum) {
  Mixer.voiceCount = 32;
  for (int i = 0; i < 32; ++i) ASSERT_EQ(i, StartEffectVoice(Samples({133}), 0, 1, VOICE_LOOP));
  music.fill(0);
  PlayMusic();
  // Each voice at 133 adds +5 and music at 0 adds -128, giving 128 + 160 - 128 = 160, which lies
  // inside the clamp range.
  EXPECT_EQ(128 + 32 * 5 - 128, Mix(1)[0]);
}

// Module whose every row retriggers a blip, so each block is recognisable.
class MixerBlockTest : public MixerTest {
 protected:
  void Load(const MarkerSong& song) {
    // The loaded tables point into these bytes, so the module is kept as a member for as long as
    // the test plays it.
    module = BuildMarkerModule(song);
    ASSERT_EQ(0, ModLoadBytes(module.data(), static_cast<DWORD>(module.size())));
    ASSERT_EQ(0, ModStart());
  }
  // The second block rendered from a fresh start of the same module.
  std::vector<std::uint8_t> SecondBlock() {
    std::vector<std::uint8_t> block(MUSIC_BLOCK_SIZE);
    std::array<BYTE, MUSIC_BLOCK_SIZE> first{};
    BYTE* saved = Mixer.musicBlock;
    // ModStart renders the first block into musicBlock; a scratch array takes it here, so the
    // test's music buffer stays untouched.
    Mixer.musicBlock = first.data();
    EXPECT_EQ(0, ModStart());
    EXPECT_EQ(0, ModNextBlock(block.data()));
    Mixer.musicBlock = saved;
    return block;
  }
  std::vector<std::uint8_t> module;
};

TEST_F(MixerBlockTest, BlockBoundaryInsideABufferReadsTheNextBlock) {
  MarkerSong song;
  song.speed = 4;
  song.songLength = 3;
  Load(song);
  const std::vector<std::uint8_t> expected = SecondBlock();
  ASSERT_EQ(0, ModStart());
  const std::vector<std::uint8_t> first(music.begin(), music.end());
  // The mix starts 10 bytes before the block end, so a 30-byte mix takes 10 from this block and 20
  // from the next.
  Mixer.musicReadPos = MUSIC_BLOCK_SIZE - 10;
  const std::vector<std::uint8_t> out = Mix(30);
  EXPECT_EQ(std::vector<std::uint8_t>(first.end() - 10, first.end()),
            std::vector<std::uint8_t>(out.begin(), out.begin() + 10));
  EXPECT_EQ(std::vector<std::uint8_t>(expected.begin(), expected.begin() + 20),
            std::vector<std::uint8_t>(out.begin() + 10, out.end()));
  EXPECT_EQ(20, Mixer.musicReadPos);
}

TEST_F(MixerBlockTest, BlockBoundaryAfterTheSongEndRestartsTheSong) {
  MarkerSong song;
  song.speed = 0;  // 2000 rows a block: the song is over within the first
  song.songLength = 0;
  song.order = {0, 1};
  song.patterns = 2;
  Load(song);
  const std::vector<std::uint8_t> first(music.begin(), music.end());
  // The order position has already moved on while the first block was rendered.
  ASSERT_GT(Mod.orderPos, 0);
  // The mix starts 4 bytes before the end. Because the song is over, the next block starts the
  // song again and matches the first block's opening bytes.
  Mixer.musicReadPos = MUSIC_BLOCK_SIZE - 4;
  const std::vector<std::uint8_t> out = Mix(8);
  EXPECT_EQ(std::vector<std::uint8_t>(first.end() - 4, first.end()),
            std::vector<std::uint8_t>(out.begin(), out.begin() + 4));
  EXPECT_EQ(std::vector<std::uint8_t>(first.begin(), first.begin() + 4),
            std::vector<std::uint8_t>(out.begin() + 4, out.end()));
  EXPECT_EQ(4, Mixer.musicReadPos);
}

}  // namespace
