#include "host/wav_file.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr std::size_t kHeaderBytes = 44;
// The sizes of a file whose end is not known yet: players read to its end,
// so a stream, or a recording cut short, still plays.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

void PutLe(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, kHeaderBytes> Header(std::uint32_t riffBytes, std::uint32_t dataBytes) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  auto tag = [&h](std::size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  tag(0, "RIFF");
  PutLe(&h[4], riffBytes, 4);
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

std::array<std::uint8_t, kHeaderBytes> FinalHeader(std::uint32_t dataBytes) {
  return Header(36 + dataBytes + dataBytes % 2, dataBytes);  // with the pad byte
}

}  // namespace

bool WavWriter::Open(const std::string& path, std::string* error) {
  samples_ = 0;
  failed_ = completed_ = false;
  reason_ = 0;
  if (!file_.Open(path, error)) return false;
  auto header = Header(kUnknownSize, kUnknownSize);
  if (std::fwrite(header.data(), 1, header.size(), file_.Stream()) != header.size()) {
    failed_ = true;
    reason_ = errno;
  }
  return true;
}

bool WavWriter::Write(const std::uint8_t* samples, std::size_t count) {
  if (!file_.Stream() || failed_) return false;
  if (std::fwrite(samples, 1, count, file_.Stream()) != count) {
    failed_ = true;
    reason_ = errno;
  }
  samples_ += count;
  return !failed_;
}

bool WavWriter::Complete(std::string* error) {
  std::FILE* stream = file_.Stream();
  if (stream == nullptr) {
    *error = "cannot write " + file_.Target() + ": it was never opened";
    return false;
  }
  if (!completed_) {
    completed_ = true;
    // RIFF chunks are padded to an even length.
    if (!failed_ && samples_ % 2 == 1 && std::fputc(0x80, stream) == EOF) {
      failed_ = true;
      reason_ = errno;
    }
    // A stream keeps the header of unknown size it began with.
    if (!failed_ && !file_.InPlace()) {
      auto header = FinalHeader(static_cast<std::uint32_t>(samples_));
      if (std::fseek(stream, 0, SEEK_SET) != 0 ||
          std::fwrite(header.data(), 1, header.size(), stream) != header.size() ||
          std::fseek(stream, 0, SEEK_END) != 0) {
        failed_ = true;
        reason_ = errno;
      }
    }
    if (!failed_ && std::fflush(stream) != 0) {
      failed_ = true;
      reason_ = errno;
    }
  }
  if (failed_) {
    *error = "cannot write " + file_.Target() + ": " + std::strerror(reason_ ? reason_ : EIO);
    file_.Discard();
  }
  return !failed_;
}

bool WavWriter::Close(std::string* error) {
  if (!Complete(error)) return false;
  return file_.Commit(error);
}

}  // namespace host
