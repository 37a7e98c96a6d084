#include <cstdint>
#include <vector>

#include "host/gif_writer.h"

namespace host {
namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kMaxCode = 4095;

class BitPacker {
 public:
  void Put(int code, int width) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }

  // The packed bytes cut into sub-blocks of at most 255, then the terminator.
  std::vector<std::uint8_t> Blocks() {
    if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    count_ = 0;
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      std::size_t length = std::min<std::size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<std::uint8_t>(length));
      out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    return out;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

}  // namespace

std::vector<std::uint8_t> GifLzw(const std::uint8_t* indices, std::size_t count) {
  // children[code * 256 + index]: the code of that string followed by index,
  // 0 when it has none yet (no real string ever gets a code below 258).
  std::vector<std::uint16_t> children(static_cast<std::size_t>(kMaxCode + 1) * 256);
  BitPacker packer;
  int width = 9;
  int next = kEndCode + 1;
  packer.Put(kClearCode, width);
  if (count == 0) {
    packer.Put(kEndCode, width);
    return packer.Blocks();
  }
  int current = indices[0];
  for (std::size_t i = 1; i < count; ++i) {
    std::size_t slot = static_cast<std::size_t>(current) * 256 + indices[i];
    if (children[slot] != 0) {
      current = children[slot];
      continue;
    }
    packer.Put(current, width);
    int assigned = next++;
    children[slot] = static_cast<std::uint16_t>(assigned);
    if (assigned >= (1 << width)) ++width;
    if (assigned == kMaxCode) {
      // The table is full: start over so that later pictures compress too.
      packer.Put(kClearCode, width);
      std::fill(children.begin(), children.end(), 0);
      width = 9;
      next = kEndCode + 1;
    }
    current = indices[i];
  }
  packer.Put(current, width);
  packer.Put(kEndCode, width);
  return packer.Blocks();
}

}  // namespace host
