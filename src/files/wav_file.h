// The device's sound as a WAV file: 8000 Hz, unsigned 8-bit, mono, exactly
// the samples the wave device played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/output_file.h"
#include "files/wav_header.h"

namespace files {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Written beside path until Close puts it in place (see OutputFile).
  bool Open(const std::string& path, std::string* error);
  bool Write(const std::uint8_t* samples, std::size_t count);
  // Fills in the sizes that the header could not know at Open, leaving the
  // file where it is being written (WritePath) for a helper to read.
  bool Complete(std::string* error);
  // Completes the file and puts it in place of path.
  bool Close(std::string* error);
  // Removes what was written; path is untouched.
  void Discard() { file_.Discard(); }

  const std::string& WritePath() const { return file_.WritePath(); }
  std::size_t SamplesWritten() const { return samples_; }

 private:
  OutputFile file_;
  std::size_t samples_ = 0;
  bool failed_ = false;
  bool completed_ = false;
  int reason_ = 0;
};

}  // namespace files
