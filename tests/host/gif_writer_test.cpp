#include "host/gif_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// A small GIF reader, independent of the writer, for reading results back.
struct DecodedFrame {
  int delayCs = 0;
  std::vector<std::uint32_t> canvas;  // the whole screen after this frame
};

struct DecodedGif {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> palette;
  std::vector<DecodedFrame> frames;
};

std::vector<std::uint8_t> LzwDecode(const std::vector<std::uint8_t>& data, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<std::vector<std::uint8_t>> table;
  auto reset = [&] {
    table.clear();
    for (int i = 0; i < clear + 2; ++i) table.push_back({static_cast<std::uint8_t>(i)});
  };
  reset();
  int width = minCodeSize + 1;
  std::size_t bitPos = 0;
  std::vector<std::uint8_t> out;
  int previous = -1;
  while (bitPos + width <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bitPos) {
      code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << i;
    }
    if (code == clear) {
      reset();
      width = minCodeSize + 1;
      previous = -1;
      continue;
    }
    if (code == end) return out;
    std::vector<std::uint8_t> entry;
    if (code < static_cast<int>(table.size())) {
      entry = table[code];
    } else if (code == static_cast<int>(table.size()) && previous >= 0) {
      entry = table[previous];
      entry.push_back(table[previous][0]);
    } else {
      ADD_FAILURE() << "code " << code << " is not in the table";
      return {};
    }
    out.insert(out.end(), entry.begin(), entry.end());
    if (previous >= 0 && table.size() < 4096) {
      auto added = table[previous];
      added.push_back(entry[0]);
      table.push_back(added);
      if (table.size() == (1u << width) && width < 12) ++width;
    }
    previous = code;
  }
  ADD_FAILURE() << "no end code";
  return {};
}

std::vector<std::uint8_t> SubBlocks(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  std::vector<std::uint8_t> data;
  while (at < bytes.size() && bytes[at] != 0) {
    std::size_t length = bytes[at++];
    data.insert(data.end(), bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  }
  ++at;
  return data;
}

DecodedGif ReadGif(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DecodedGif gif;
  if (b.size() < 13 || std::string(b.begin(), b.begin() + 6) != "GIF89a") return gif;
  auto le16 = [&b](std::size_t at) { return b[at] | b[at + 1] << 8; };
  gif.width = le16(6);
  gif.height = le16(8);
  std::size_t at = 13;
  if (b[10] & 0x80) {
    int entries = 2 << (b[10] & 7);
    for (int i = 0; i < entries; ++i, at += 3) {
      gif.palette.push_back(static_cast<std::uint32_t>(b[at] << 16 | b[at + 1] << 8 | b[at + 2]));
    }
  }
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(gif.width) * gif.height);
  int delay = 0;
  while (at < b.size()) {
    std::uint8_t block = b[at++];
    if (block == 0x3B) {
      gif.ok = true;
      return gif;
    }
    if (block == 0x21) {
      std::uint8_t label = b[at++];
      std::size_t start = at;
      auto data = SubBlocks(b, at);
      if (label == 0xF9) delay = b[start + 2] | b[start + 3] << 8;
    } else if (block == 0x2C) {
      int x = le16(at), y = le16(at + 2), w = le16(at + 4), h = le16(at + 6);
      if (b[at + 8] != 0) return gif;  // the writer never uses local tables
      at += 9;
      int minCode = b[at++];
      auto indices = LzwDecode(SubBlocks(b, at), minCode);
      if (indices.size() != static_cast<std::size_t>(w) * h) return gif;
      for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
          canvas[static_cast<std::size_t>(y + row) * gif.width + x + col] =
              gif.palette[indices[static_cast<std::size_t>(row) * w + col]];
        }
      }
      gif.frames.push_back({delay, canvas});
    } else {
      return gif;
    }
  }
  return gif;
}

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
  std::mt19937 random(7);
  std::vector<std::uint32_t> colours(256);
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
    for (int j = 0; j < 256; ++j) best = std::min(best, distance(ramp[i], ramp[j]));
    EXPECT_EQ(distance(ramp[i], shown[i]), best) << i;
  }
}

TEST(GifLzw, EmptyAndSingleIndexStreams) {
  for (std::vector<std::uint8_t> indices :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{9},
        std::vector<std::uint8_t>(1000, 3)}) {
    auto blocks = host::GifLzw(indices.data(), indices.size());
    std::size_t at = 0;
    auto data = SubBlocks(blocks, at);
    EXPECT_EQ(at, blocks.size());
    EXPECT_EQ(LzwDecode(data, 8), indices);
  }
}

}  // namespace
