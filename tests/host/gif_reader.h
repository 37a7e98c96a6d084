// Reads GIF files back for the tests, independently of whatever wrote them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/little_endian.h"

namespace test {

// Holds one image: its delay in hundredths of a second, and the canvas after it is drawn over
// everything before it.
struct DecodedFrame {
  int delayCs = 0;
  std::vector<std::uint32_t> canvas;  // the whole screen after this frame
};

struct DecodedGif {
  // Becomes true only when the trailer byte is reached.
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> palette;
  std::vector<DecodedFrame> frames;
};

// Codes are read least significant bit first. They start minCodeSize + 1 bits wide and grow by one
// bit each time the table reaches 1 << width entries, up to 12 bits. With minCodeSize 8, clear is
// 256, end is 257, the table starts with 258 entries, and codes become 10 bits wide at 512
// entries. An unknown code or a missing end code fails the test and returns nothing.
inline std::vector<std::uint8_t> LzwDecode(const std::vector<std::uint8_t>& data, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<std::vector<std::uint8_t>> table;
  auto reset = [&] {
    table.clear();
    // The entries for clear and end are placeholders that keep later codes at the right indices.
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
    // Nothing is added right after a clear, and the table stops growing at 4096 entries.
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

// Joins length-prefixed sub-blocks up to a zero length byte, and leaves at just past that
// terminator.
inline std::vector<std::uint8_t> SubBlocks(const std::vector<std::uint8_t>& bytes,
                                           std::size_t& at) {
  std::vector<std::uint8_t> data;
  while (at < bytes.size() && bytes[at] != 0) {
    std::size_t length = bytes[at++];
    data.insert(data.end(), bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  }
  ++at;
  return data;
}

// Frames are drawn onto one canvas that starts at zero and is never cleared. A file that ends
// without a trailer still returns the frames read so far, with ok false.
inline DecodedGif ReadGif(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DecodedGif gif;
  // The check covers the 6 signature bytes plus the 7-byte logical screen descriptor.
  if (b.size() < 13 || std::string(b.begin(), b.begin() + 6) != "GIF89a") return gif;
  auto le16 = [&b](std::size_t at) { return static_cast<int>(files::Get16(b, at)); };
  gif.width = le16(6);
  gif.height = le16(8);
  std::size_t at = 13;
  if (b[10] & 0x80) {
    // The low three bits n give 2 << n entries, so n of 7 gives 256.
    int entries = 2 << (b[10] & 7);
    for (int i = 0; i < entries; ++i, at += 3) {
      gif.palette.push_back(static_cast<std::uint32_t>(b[at] << 16 | b[at + 1] << 8 | b[at + 2]));
    }
  }
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(gif.width) * gif.height);
  int delay = 0;
  int transparent = -1;  // the index that leaves the canvas as it was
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
      if (label == 0xF9) {
        // start is the extension's size byte, so the flags, delay and transparent index sit at
        // offsets 1, 2 and 4. Their values carry over to later images until the next such block.
        delay = b[start + 2] | b[start + 3] << 8;
        transparent = (b[start + 1] & 1) ? b[start + 4] : -1;
      }
    } else if (block == 0x2C) {
      int x = le16(at), y = le16(at + 2), w = le16(at + 4), h = le16(at + 6);
      const std::uint8_t flags = b[at + 8];
      if (flags & 0x40) return gif;  // never interlaced
      at += 9;
      // A local table replaces the global one for this image only.
      std::vector<std::uint32_t> colours = gif.palette;
      if (flags & 0x80) {  // a table of this frame's own
        colours.clear();
        for (int i = 0; i < (2 << (flags & 7)); ++i, at += 3) {
          colours.push_back(static_cast<std::uint32_t>(b[at] << 16 | b[at + 1] << 8 | b[at + 2]));
        }
      }
      int minCode = b[at++];
      auto indices = LzwDecode(SubBlocks(b, at), minCode);
      if (indices.size() != static_cast<std::size_t>(w) * h) return gif;
      for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
          const int index = indices[static_cast<std::size_t>(row) * w + col];
          if (index == transparent) continue;
          canvas[static_cast<std::size_t>(y + row) * gif.width + x + col] = colours[index];
        }
      }
      gif.frames.push_back({delay, canvas});
    } else {
      return gif;
    }
  }
  return gif;
}

}  // namespace test
