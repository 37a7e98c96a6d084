/*
 * Writes files with host::GifWriter and reads them back with the test reader. Covers merged
 * repeated frames, changed pixels drawn over the previous canvas, LZW tables that fill many times,
 * more than 256 colours, raw GifLzw streams, and a work file that can be read before Close and is
 * removed by Discard.
 */
#include "host/gif_writer.h"

#include "gif_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using test::DecodedGif;
using test::LzwDecode;
using test::ReadGif;
using test::SubBlocks;

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / name).string();
}

TEST(GifWriter, FramesReadBackWithMergedDelaysAndChangedRectangles) {
  const int w = 8, h = 4;
  std::vector<std::uint32_t> a(w * h, 0x00102030), b = a;
  b[2 * w + 5] = 0x00FF0000;
  b[3 * w + 6] = 0x0000FF00;
  std::string path = TempPath("frames.gif");
  host::GifWriter gif;
  std::string error;
  ASSERT_TRUE(gif.Open(path, w, h, &error)) << error;
  ASSERT_TRUE(gif.AddFrame(a.data(), 4));
  ASSERT_TRUE(gif.AddFrame(a.data(), 4));
  ASSERT_TRUE(gif.AddFrame(b.data(), 4));
  ASSERT_TRUE(gif.AddFrame(a.data(), 6));
  ASSERT_TRUE(gif.Close(&error)) << error;

  DecodedGif decoded = ReadGif(path);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, w);
  EXPECT_EQ(decoded.height, h);
  // The two a frames in a row come back as one frame lasting 4 + 4 = 8 hundredths of a second.
  ASSERT_EQ(decoded.frames.size(), 3u);
  EXPECT_EQ(decoded.frames[0].delayCs, 8);
  EXPECT_EQ(decoded.frames[0].canvas, a);
  EXPECT_EQ(decoded.frames[1].delayCs, 4);
  EXPECT_EQ(decoded.frames[1].canvas, b);
  EXPECT_EQ(decoded.frames[2].delayCs, 6);
  EXPECT_EQ(decoded.frames[2].canvas, a);
}

TEST(GifWriter, NoisyFullPaletteFramesSurviveTableResets) {
  // Random pixels over all 256 colours fill the LZW table many times over.
  const int w = 320, h = 120;
  // A fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  std::vector<std::uint32_t> colours(256);
  // The blue byte is 3 * i mod 256, which differs for every i because 3 is odd, so these are 256
  // distinct colours.
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<std::uint32_t>(i * 0x010203) & 0xFFFFFF;
  std::vector<std::uint32_t> first(w * h), second(w * h);
  for (auto& p : first) p = colours[random() % 256];
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = colours[(i / 7) % 256];
  std::string path = TempPath("noise.gif");
  host::GifWriter gif;
  std::string error;
  ASSERT_TRUE(gif.Open(path, w, h, &error)) << error;
  ASSERT_TRUE(gif.AddFrame(first.data(), 2));
  ASSERT_TRUE(gif.AddFrame(second.data(), 2));
  ASSERT_TRUE(gif.Close(&error)) << error;

  DecodedGif decoded = ReadGif(path);
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.frames.size(), 2u);
  EXPECT_EQ(decoded.frames[0].canvas, first);
  EXPECT_EQ(decoded.frames[1].canvas, second);
}

TEST(GifWriter, MoreThan256ColoursTakeTheNearestKnownColour) {
  const int w = 300, h = 1;
  std::vector<std::uint32_t> ramp(w);
  for (int i = 0; i < w; ++i) ramp[i] = static_cast<std::uint32_t>(i) * 0x000100;  // green 0..299
  // Columns 256 to 299 become full red with blue 0 to 43, so the frame holds 300 distinct colours.
  for (int i = 256; i < w; ++i) ramp[i] = 0x00FF0000 | static_cast<std::uint32_t>(i - 256);
  std::string path = TempPath("many.gif");
  host::GifWriter gif;
  std::string error;
  ASSERT_TRUE(gif.Open(path, w, h, &error)) << error;
  ASSERT_TRUE(gif.AddFrame(ramp.data(), 5));
  ASSERT_TRUE(gif.Close(&error)) << error;

  DecodedGif decoded = ReadGif(path);
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.frames.size(), 1u);
  const auto& shown = decoded.frames[0].canvas;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(shown[i], ramp[i]) << i;
  // Colours past the 256th are shown as their nearest palette colour.
  for (int i = 256; i < w; ++i) {
    auto distance = [](std::uint32_t a, std::uint32_t b) {
      int dr = int(a >> 16 & 255) - int(b >> 16 & 255), dg = int(a >> 8 & 255) - int(b >> 8 & 255),
          db = int(a & 255) - int(b & 255);
      return dr * dr + dg * dg + db * db;
    };
    int best = distance(ramp[i], ramp[0]);
    // Any colour at the least distance passes, ties included. For column 256, pure red, that
    // colour is black at 255 squared.
    for (int j = 0; j < 256; ++j) best = std::min(best, distance(ramp[i], ramp[j]));
    EXPECT_EQ(distance(ramp[i], shown[i]), best) << i;
  }
}

TEST(GifLzw, EmptyAndSingleIndexStreams) {
  for (std::vector<std::uint8_t> indices :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{9},
        std::vector<std::uint8_t>(1000, 3)}) {
    // The output must be exactly one run of sub-blocks and its terminator, and it must decode back
    // to the indices, including for empty input.
    auto blocks = host::GifLzw(indices.data(), indices.size());
    std::size_t at = 0;
    auto data = SubBlocks(blocks, at);
    EXPECT_EQ(at, blocks.size());
    EXPECT_EQ(LzwDecode(data, 8), indices);
  }
}

}  // namespace

namespace {

// The file being written, beside its target until Close.
std::string FileBeingWritten(const std::string& target) {
  // Returns the first entry whose name begins with the target's name plus .part, or an empty
  // string if there is none.
  std::filesystem::path place(target);
  for (const auto& entry : std::filesystem::directory_iterator(place.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind(place.filename().string() + ".part", 0) == 0) return entry.path().string();
  }
  return "";
}

TEST(GifWriter, AFileCutShortShowsItsFramesInTheirColours) {
  const int w = 6, h = 2;
  std::vector<std::uint32_t> first(w * h, 0x00C08040), second = first;
  second[3] = 0x0000A0FF;  // a colour the first frame does not have
  std::string path = TempPath("cut.gif");
  std::filesystem::remove(path);
  host::GifWriter gif;
  std::string error;
  ASSERT_TRUE(gif.Open(path, w, h, &error)) << error;
  ASSERT_TRUE(gif.AddFrame(first.data(), 4));
  ASSERT_TRUE(gif.AddFrame(second.data(), 4));
  ASSERT_TRUE(gif.AddFrame(first.data(), 4));  // the second frame is now in the file

  // As a run ended at this point would leave it: no trailer, no Close.
  EXPECT_FALSE(std::filesystem::exists(path));
  std::string written = FileBeingWritten(path);
  ASSERT_FALSE(written.empty());
  DecodedGif cut = ReadGif(written);
  // Three frames were added but only two come back, so the last one is still held by the writer.
  // The second frame's new colour already reads correctly from the file. ok is not checked because
  // there is no trailer.
  ASSERT_EQ(cut.frames.size(), 2u);
  EXPECT_EQ(cut.frames[0].canvas, first);
  EXPECT_EQ(cut.frames[1].canvas, second);

  // Discard removes the work file without creating the target.
  gif.Discard();
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
