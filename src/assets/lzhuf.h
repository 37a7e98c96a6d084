// LZHUF decoding: LZSS over a 4096-byte window whose literals and match
// lengths share one adaptive Huffman tree, with a fixed prefix code for the
// upper six bits of each match distance. Every "LZBITMAP" resource is one
// such stream behind a 32-bit little-endian decoded size.
#pragma once

#include <cstdint>

// Decodes the whole stream `source` (its size word included) into the first
// `capacity` bytes of `destination` and returns how many bytes the decoded
// tokens produced. That count stops at the first whole token that reaches
// the size word, so it can pass the size word by up to 59 and the capacity by
// any amount; bytes past the capacity are dropped. Bits past the end of the
// source read as zeros. One static state serves every call: not re-entrant.
std::uint32_t LzhufDecode(const std::uint8_t* source, std::uint32_t sourceLength,
                          std::uint8_t* destination, std::uint32_t capacity);

struct LzhufOutcome {
  std::uint32_t produced;  // what LzhufDecode returns
  bool readPastEnd;        // whether the tokens took bits past the source's end
};

// LzhufDecode that also tells whether the stream was cut short: a whole
// stream's tokens end within its bytes.
LzhufOutcome LzhufDecodeWithOutcome(const std::uint8_t* source, std::uint32_t sourceLength,
                                    std::uint8_t* destination, std::uint32_t capacity);
