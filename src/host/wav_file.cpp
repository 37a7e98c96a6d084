#include "host/wav_file.h"

#include <array>

namespace host {
namespace {

constexpr std::size_t kHeaderBytes = 44;

void PutLe(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, kHeaderBytes> Header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  auto tag = [&h](std::size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  tag(0, "RIFF");
  PutLe(&h[4], 36 + dataBytes + dataBytes % 2, 4);  // with the pad byte
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutLe(&h[16], 16, 4);                 // size of the format block
  PutLe(&h[20], 1, 2);                  // PCM
  PutLe(&h[22], 1, 2);                  // mono
  PutLe(&h[24], kDeviceSampleRate, 4);  // samples per second
  PutLe(&h[28], kDeviceSampleRate, 4);  // bytes per second
  PutLe(&h[32], 1, 2);                  // bytes per sample frame
  PutLe(&h[34], 8, 2);                  // bits per sample
  tag(36, "data");
  PutLe(&h[40], dataBytes, 4);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_) std::fclose(file_);
}

bool WavWriter::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = "cannot create " + path;
    return false;
  }
  auto header = Header(0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  return !failed_;
}

bool WavWriter::Write(const std::uint8_t* samples, std::size_t count) {
  if (!file_ || failed_) return false;
  if (std::fwrite(samples, 1, count, file_) != count) failed_ = true;
  samples_ += count;
  return !failed_;
}

bool WavWriter::Close(std::string* error) {
  if (!file_) return false;
  // RIFF chunks are padded to an even length.
  if (samples_ % 2 == 1 && std::fputc(0x80, file_) == EOF) failed_ = true;
  auto header = Header(static_cast<std::uint32_t>(samples_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    failed_ = true;
  }
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) *error = "cannot write " + path_;
  return !failed_;
}

}  // namespace host
