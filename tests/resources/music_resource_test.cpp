// MOD 100, the music, as the module player reads it (big-endian fields).
#include <gtest/gtest.h>

#include <algorithm>

#include "embedded_resources.h"

namespace resources_test {
namespace {

// Reads the two bytes at the offset as a big-endian 16-bit value, so bytes 0x01 0x02 give 0x0102.
std::uint32_t Big16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
}

// The layout checked here is 31 sample headers of 30 bytes from offset 20, the song length at 950,
// a 128-entry order table at 952, "M.K." at 1080, then the patterns and then the sample data.
TEST(MusicTest, IsAFourChannelModuleOf23PositionsOver7PatternsWith11Samples) {
  const auto module = Find("MOD", 100);
  if (!module) GTEST_SKIP() << "the music generator is not part of this build";
  const std::span<const std::uint8_t> mod = *module;
  ASSERT_GE(mod.size(), 1084u);
  EXPECT_EQ(std::string(mod.begin() + 1080, mod.begin() + 1084), "M.K.");
  EXPECT_EQ(mod[950], 23);
  EXPECT_EQ(mod[951], 3);
  for (std::size_t position = 23; position < 128; ++position) EXPECT_EQ(mod[952 + position], 0);
  // The pattern count is one more than the highest order entry, so orders reaching 6 mean 7
  // patterns.
  const int patterns = *std::max_element(mod.begin() + 952, mod.begin() + 1080) + 1;
  EXPECT_EQ(patterns, 7);

  std::size_t sampleBytes = 0;
  int samples = 0;
  for (std::size_t s = 0; s < 31; ++s) {
    const std::size_t at = 20 + 30 * s;
    // Lengths are stored in 2-byte words, and empty slots add nothing and are not counted.
    const std::uint32_t words = Big16(mod, at + 22);
    sampleBytes += 2 * words;
    if (words == 0) continue;
    ++samples;
    EXPECT_LE(mod[at + 25], 64) << "volume of sample " << s + 1;
    EXPECT_EQ(Big16(mod, at + 26), 0u) << "repeat start of sample " << s + 1;
    EXPECT_EQ(Big16(mod, at + 28), 1u) << "repeat length of sample " << s + 1;
  }
  EXPECT_EQ(samples, 11);
  // Each pattern takes 4 channels by 256 bytes, and the file must end right after the sample data.
  EXPECT_EQ(mod.size(), 1084 + static_cast<std::size_t>(patterns) * 4 * 256 + sampleBytes);
}

}  // namespace
}  // namespace resources_test
