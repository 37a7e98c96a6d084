// Any stream and any capacity: the decoder must stay inside both buffers
// and decode exactly as the plain reference decoder does.
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_reference.h"

namespace {
lzhuf::ReferenceWindow Window;  // in step with the decoder's: both see every input
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Two bytes of capacity (up to 64 KiB), then the stream with its size word
  // held below 64 KiB so that every input runs quickly.
  const std::uint32_t capacity = data[0] | data[1] << 8;
  std::vector<std::uint8_t> stream(data + 2, data + size);
  if (stream.size() >= 4) stream[3] = stream[2] = 0;
  std::vector<std::uint8_t> out(capacity), expected(capacity);
  const std::uint32_t produced =
      LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(), capacity);
  if (produced != lzhuf::DecodeReference(stream, expected, Window)) __builtin_trap();
  if (out != expected) __builtin_trap();
  return 0;
}
