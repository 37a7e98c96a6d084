// The device's sound as a WAV file: 8000 Hz, unsigned 8-bit, mono, exactly
// the samples the wave device played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

inline constexpr int kDeviceSampleRate = 8000;

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  bool Open(const std::string& path, std::string* error);
  bool Write(const std::uint8_t* samples, std::size_t count);
  // Fills in the sizes that the header could not know at Open.
  bool Close(std::string* error);

  std::size_t SamplesWritten() const { return samples_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::size_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace host
