// The demo's own module: its shape, and the first seconds of it as the wave
// device receives them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "composition.h"
#include "fake_core.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "sound/wave_output.h"
#include "sound_fixture.h"

namespace {

// The module bytes are built once for the whole suite and shared read-only by its tests. Each test
// starts and ends with reset sound state.
class DemoMusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A pointer to a static is used so the suite can build the bytes once in SetUpTestSuite and
    // delete them in TearDownTestSuite.
    bytes = new std::vector<std::uint8_t>(music::WriteModule(music::ComposeDemoSong()));
  }
  static void TearDownTestSuite() { delete bytes; }
  void SetUp() override { ResetSound(); }
  void TearDown() override {
    // The device is closed while the state still describes it, and only then is everything wiped.
    SoundClose();
    ResetSound();
  }
  static const std::uint8_t* Data() { return bytes->data(); }
  static std::vector<std::uint8_t>* bytes;
};
std::vector<std::uint8_t>* DemoMusicTest::bytes = nullptr;

// Reads a big-endian 16-bit word, as MOD headers store them: {0x01, 0x02} gives 258.
int BigWord(const std::uint8_t* at) {
  return at[0] << 8 | at[1];
}

TEST_F(DemoMusicTest, HasTheShapeThePlayerExpects) {
  const std::uint8_t* m = Data();
  // Offset 1080 holds the tag that marks the 31-sample layout.
  EXPECT_EQ(0, std::memcmp(m + 1080, "M.K.", 4));
  EXPECT_EQ(23, m[950]);
  EXPECT_EQ(3, m[951]);
  for (int i = 23; i < 128; ++i) EXPECT_EQ(0, m[952 + i]) << "order entry " << i;
  // The 23 used order entries name exactly 7 distinct patterns, the highest being 6, so patterns 0
  // to 6 are all used.
  std::set<int> used(m + 952, m + 952 + 23);
  EXPECT_EQ(7u, used.size());
  EXPECT_EQ(6, *used.rbegin());

  std::size_t sampleBytes = 0;
  // Sample data follows the 1084-byte header and 7 patterns of 1024 bytes, which is 64 rows of 4
  // cells of 4 bytes.
  const std::uint8_t* data = m + 1084 + 7 * 1024;
  for (int s = 0; s < 31; ++s) {
    // Each sample header is 30 bytes, starting at offset 20. The length in words is at +22, the
    // volume at +25, and the repeat start and repeat length at +26 and +28.
    const std::uint8_t* header = m + 20 + 30 * s;
    const int words = BigWord(header + 22);
    if (s >= 11) {
      EXPECT_EQ(0, words) << "sample " << s + 1;
      continue;
    }
    EXPECT_GT(words, 0) << "sample " << s + 1;
    EXPECT_EQ(0, BigWord(header + 26));
    // A repeat starting at 0 and 1 word long is the usual MOD marking for a sample that does not
    // loop.
    EXPECT_EQ(1, BigWord(header + 28));
    EXPECT_LE(header[25], 64);
    EXPECT_EQ(0, data[0]);
    EXPECT_EQ(0, data[1]);
    data += 2 * words;
    sampleBytes += 2u * static_cast<std::size_t>(words);
  }
  // The file holds nothing but the header, the patterns and the sample bytes.
  EXPECT_EQ(bytes->size(), 1084 + 7 * 1024 + sampleBytes);

  std::set<int> effects;
  for (int p = 0; p < 7; ++p) {
    const std::uint8_t* pattern = m + 1084 + 1024 * p;
    bool speedOnFirstRow = false;
    for (int c = 0; c < 256; ++c) {
      const std::uint8_t* cell = pattern + 4 * c;
      const int effect = cell[2] & 0x0F;
      if (effect != 0 || cell[3] != 0) effects.insert(effect);
      if (effect == 15) {
        EXPECT_EQ(4, cell[3]);
        // Four cells make one row, so c below 4 means the first row.
        EXPECT_LT(c, 4) << "pattern " << p << " changes speed after its first row";
        speedOnFirstRow = true;
      }
      // The sample number is split between the high nibbles of bytes 0 and 2: 0x10 and 0x20 give
      // 0x10 | 0x02 = 18.
      const int sample = (cell[0] & 0xF0) | cell[2] >> 4;
      EXPECT_LE(sample, 11);
    }
    EXPECT_EQ(p <= 1, speedOnFirstRow) << "pattern " << p;
  }
  for (int effect : effects) {
    // In MOD terms these are sample offset, position jump, set volume, pattern break and set
    // speed.
    EXPECT_TRUE(effect == 9 || effect == 11 || effect == 12 || effect == 13 || effect == 15)
        << "effect " << effect;
  }
}

TEST_F(DemoMusicTest, GeneratesTheSameBytesEveryTime) {
  EXPECT_EQ(*bytes, music::WriteModule(music::ComposeDemoSong()));
}

// FNV-1a over every buffer written, from SoundOpen's silence through five
// seconds of music: the whole path from module bytes to the device.
TEST_F(DemoMusicTest, FirstSecondsThroughTheWholePathMatchTheirChecksum) {
  fake::State().resourceData = Data();
  fake::State().resourceSize = static_cast<DWORD>(bytes->size());
  ASSERT_EQ(0, SoundOpen(nullptr, 1));
  ASSERT_EQ(0, ModLoad(nullptr, 100));
  ASSERT_EQ(0, ModStart());
  for (int i = 0; i < 40; ++i) {
    // The test acts as the driver: each WOM_DONE hands back the buffer, and the sound code writes
    // the next one.
    WaveCallback(Wave.device.load(), WOM_DONE, 0, reinterpret_cast<DWORD_PTR>(Wave.block), 0);
  }
  // 41 writes: one made before the loop plus one for each of the 40 callbacks.
  ASSERT_EQ(41u, fake::State().written.size());
  std::uint64_t hash = 14695981039346656037ull;
  int sounding = 0;
  for (const std::vector<BYTE>& buffer : fake::State().written) {
    for (BYTE sample : buffer) {
      // One FNV-1a step: xor with the byte, then multiply by the 64-bit FNV prime.
      hash = (hash ^ sample) * 1099511628211ull;
      // 128 is the zero level of unsigned 8-bit samples.
      sounding += sample != 128;
    }
  }
  EXPECT_GT(sounding, 30000) << "the music is playing";
  // Any change to the module, the player, the mixer or the output path moves this value.
  EXPECT_EQ(0x91025fe8920d9e85ull, hash);
}

}  // namespace
