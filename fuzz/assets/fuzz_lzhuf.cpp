// Any stream and any capacity: the decoder must stay inside both buffers
// and decode exactly as the plain reference decoder does.
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_reference.h"

namespace {

lzhuf::ReferenceWindow Window;  // in step with the decoder's: both see every input

// Most inputs decode under 4 KiB, so that each runs in well under a
// millisecond; one in sixteen may decode up to 64 KiB, enough for the tree's
// rebuild at a count of 0x8000 symbols.
constexpr std::uint32_t kShortLimit = 0x03FF;
constexpr std::uint32_t kLongLimit = 0xFFFF;
constexpr std::uint8_t kLongMark = 0x1F;  // low five bits of the first byte
constexpr std::size_t kHeader = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  // A byte that chooses short or long, two bytes of capacity, then the
  // stream with its size word held below the same limit.
  const bool isLong = (data[0] & kLongMark) == kLongMark;
  const std::uint32_t limit = isLong ? kLongLimit : kShortLimit;
  const std::uint32_t capacity = (data[1] | data[2] << 8) & limit;
  std::vector<std::uint8_t> stream(data + kHeader, data + size);
  const std::uint8_t sizeMask[4] = {0xFF, static_cast<std::uint8_t>(limit >> 8), 0, 0};
  for (std::size_t i = 0; i < 4 && i < stream.size(); ++i) stream[i] &= sizeMask[i];
  std::vector<std::uint8_t> out(capacity), expected(capacity);
  const std::uint32_t produced =
      LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(), capacity);
  if (produced != lzhuf::DecodeReference(stream, expected, Window)) __builtin_trap();
  if (out != expected) __builtin_trap();
  return 0;
}
