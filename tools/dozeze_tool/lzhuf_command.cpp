// dozeze-tool lzhuf encode|decode IN OUT
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_encoder.h"
#include "tool_files.h"

namespace {

// Larger than any picture of the program by far; a bigger size word is
// damage, not a picture.
constexpr std::uint32_t kLargestDecoded = 64u << 20;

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
  std::vector<std::uint8_t> input;
  std::string error;
  if (!ReadWholeFile(in, input, error)) return Fail(error);

  std::vector<std::uint8_t> output;
  if (mode == "encode") {
    if (input.size() > kLargestDecoded) {
      return Fail(in + ": " + std::to_string(input.size()) + " bytes, more than 64 MiB");
    }
    output = LzhufEncode(input);
  } else {
    if (input.size() < 4) {
      return Fail(in + ": " + std::to_string(input.size()) +
                  " bytes, shorter than the 4-byte size word");
    }
    const std::uint32_t size =
        input[0] | input[1] << 8 | input[2] << 16 | static_cast<std::uint32_t>(input[3]) << 24;
    if (size > kLargestDecoded) {
      return Fail(in + ": decoded size " + std::to_string(size) + " is above 64 MiB");
    }
    if (input.size() > 0xFFFFFFFFu) return Fail(in + ": stream longer than 4 GiB");
    output.assign(size, 0);
    LzhufDecode(input.data(), static_cast<std::uint32_t>(input.size()), output.data(), size);
  }
  if (!WriteWholeFile(out, output, error)) return Fail(error);
  return 0;
}
