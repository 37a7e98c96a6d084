// Any stream and any capacity: the decoder must stay inside both buffers
// and decode exactly as the plain reference decoder does.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_reference.h"

namespace {

lzhuf::ReferenceWindow Window;  // in step with the decoder's: both see every input

// How far an input may decode comes from the sum of all its bytes: most
// decode under 1 KiB, so that each runs in well under a millisecond; one in
// sixteen up to 16 KiB, past the first window and the tree's first 4096
// symbols; one in 128 up to 36 KiB, enough symbols for the tree's rebuild at
// a count of 0x8000 (the seeds rebuild-* reach it). Long inputs reach more
// counts of coverage, so the corpus fills with them; with the sum, their
// mutations are mostly short again, where a byte of their own would keep
// nearly every run long.
struct Reach {
  std::uint8_t mark;  // low bits of the sum, all set
  std::uint32_t limit;
};
constexpr Reach kReaches[] = {{0x7F, 0x8FFF}, {0x0F, 0x3FFF}};
constexpr std::uint32_t kShortLimit = 0x03FF;
constexpr std::size_t kHeader = 3;

// Outside the fuzzer's view: traced, the loop's own compare took a tenth of
// every run and tells the fuzzer nothing. The compares with the marks stay
// traced, so that it still finds the sums of the long reaches.
__attribute__((no_sanitize("coverage", "address", "undefined"), noinline)) std::uint8_t SumOf(
    const std::uint8_t* data, std::size_t size) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  return sum;
}

std::uint32_t LimitFor(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t sum = SumOf(data, size);
  for (const Reach& r : kReaches) {
    if ((sum & r.mark) == r.mark) return r.limit;
  }
  return kShortLimit;
}

// Both outputs live for the whole run: a fresh pair for every long input
// cost more than the decoding. Bytes past the capacity are poisoned, so a
// write there is caught as in a buffer of exactly that size.
std::uint8_t Out[0x9000];
std::uint8_t Expected[0x9000];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  // A free byte (it tunes the sum), two bytes of capacity, then the stream
  // with its size word held below the limit.
  const std::uint32_t limit = LimitFor(data, size);
  const std::uint32_t capacity = (data[1] | data[2] << 8) & limit;
  std::vector<std::uint8_t> stream(data + kHeader, data + size);
  const std::uint8_t sizeMask[4] = {0xFF, static_cast<std::uint8_t>(limit >> 8), 0, 0};
  for (std::size_t i = 0; i < 4 && i < stream.size(); ++i) stream[i] &= sizeMask[i];
  std::memset(Out, 0, capacity);
  std::memset(Expected, 0, capacity);
  ASAN_POISON_MEMORY_REGION(Out + capacity, sizeof Out - capacity);
  const std::uint32_t produced =
      LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), Out, capacity);
  ASAN_UNPOISON_MEMORY_REGION(Out + capacity, sizeof Out - capacity);
  if (produced != lzhuf::DecodeReference(stream, std::span(Expected, capacity), Window)) {
    __builtin_trap();
  }
  if (std::memcmp(Out, Expected, capacity) != 0) __builtin_trap();
  return 0;
}
