// dozeze-tool lzhuf encode|decode IN OUT
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "assets/lzhuf.h"
#include "files/little_endian.h"
#include "lzhuf_encoder.h"
#include "lzhuf_format.h"
#include "tool_files.h"

namespace {

// Larger than any picture of the program by far; a bigger size word is
// damage, not a picture.
constexpr std::uint32_t kLargestDecoded = 64u << 20;

// The most a stream can hold: every token takes at least one bit for its
// symbol, and a match (of at most kLongestMatch bytes) at least nine more
// for its distance; so no byte of stream gives more than this many bytes.
constexpr std::uint64_t kMostBytesPerStreamByte = 8 * lzhuf::kLongestMatch / 10;

constexpr std::size_t kSizeWordBytes = 4;

int Fail(const std::string& message) {
  std::cerr << "dozeze-tool: " << message << "\n";
  return 1;
}

}  // namespace

int LzhufCommand(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: dozeze-tool lzhuf encode|decode IN OUT\n";
    return 2;
  }
  const std::string mode = argv[1], in = argv[2], out = argv[3];
  if (mode != "encode" && mode != "decode") {
    std::cerr << "dozeze-tool: lzhuf: unknown mode '" << mode << "' (encode or decode)\n";
    return 2;
  }
  std::string error;
  if (int status = CheckOutputAgainstInput(in, out, error); status != 0) {
    std::cerr << "dozeze-tool: " << error << "\n";
    return status;
  }
  std::vector<std::uint8_t> input;
  if (!ReadWholeFile(in, input, error)) return Fail(error);

  if (mode == "encode") {
    if (!WriteWholeFile(out, LzhufEncode(input), error)) return Fail(error);
    return 0;
  }
  if (input.size() < kSizeWordBytes) {
    return Fail(in + ": " + std::to_string(input.size()) +
                " bytes, shorter than the 4-byte size word");
  }
  const std::uint32_t size = files::Get32(input, 0);
  if (size > kLargestDecoded) {
    return Fail(in + ": decoded size " + std::to_string(size) + " is above 64 MiB");
  }
  const std::uint64_t streamBytes = input.size() - kSizeWordBytes;
  const std::uint64_t most = streamBytes * kMostBytesPerStreamByte + lzhuf::kLongestMatch;
  if (size > most) {
    return Fail(in + ": claims " + std::to_string(size) + " bytes, more than its " +
                std::to_string(streamBytes) + " bytes of stream can hold (" + std::to_string(most) +
                ")");
  }
  // Left unfilled: the decoder writes every byte before any is kept, and
  // filling megabytes first costs as much as a tenth of the decoding.
  LargeBuffer output(size);
  const LzhufOutcome outcome = LzhufDecodeWithOutcome(
      input.data(), static_cast<std::uint32_t>(input.size()), output.data(), size);
  if (outcome.produced < size) {
    return Fail(in + ": the stream ends after " + std::to_string(outcome.produced) + " of its " +
                std::to_string(size) + " bytes");
  }
  if (outcome.readPastEnd) {
    return Fail(in + ": the stream is cut short: its " + std::to_string(size) +
                " bytes need more than its " + std::to_string(streamBytes) + " bytes");
  }
  if (!WriteWholeFile(out, output.bytes(), error)) return Fail(error);
  return 0;
}
