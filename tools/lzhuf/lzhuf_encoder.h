// LZHUF compression for the build: the 4-byte decoded size followed by a
// stream that LzhufDecode turns back into exactly the input.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Inputs of up to 4 GiB - 1 bytes (the size word is 32 bits).
std::vector<std::uint8_t> LzhufEncode(std::span<const std::uint8_t> input);
