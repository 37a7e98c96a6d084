// The header of a WAV file of the device's sound: 8000 Hz, unsigned 8-bit,
// mono, as the wave device plays it. Shared by the recorder's WAV file and
// dozeze-tool's rendered module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/little_endian.h"

namespace files {

inline constexpr int kDeviceSampleRate = 8000;
inline constexpr std::size_t kWavHeaderBytes = 44;

inline std::vector<std::uint8_t> WavHeader(std::uint32_t riffBytes, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> h;
  h.reserve(kWavHeaderBytes);
  auto tag = [&h](const char(&text)[5]) { h.insert(h.end(), text, text + 4); };
  tag("RIFF");
  Put32(h, riffBytes);
  tag("WAVE");
  tag("fmt ");
  Put32(h, 16);                 // size of the format block
  Put16(h, 1);                  // PCM
  Put16(h, 1);                  // mono
  Put32(h, kDeviceSampleRate);  // samples per second
  Put32(h, kDeviceSampleRate);  // bytes per second
  Put16(h, 1);                  // bytes per sample frame
  Put16(h, 8);                  // bits per sample
  tag("data");
  Put32(h, dataBytes);
  return h;
}

// The header once the count is known; RIFF chunks are padded to an even
// length, so an odd count is followed by a pad byte.
inline std::vector<std::uint8_t> CompleteWavHeader(std::uint32_t samples) {
  return WavHeader(36 + samples + samples % 2, samples);
}

}  // namespace files
