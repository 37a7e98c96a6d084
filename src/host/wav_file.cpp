#include "host/wav_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/little_endian.h"

namespace host {
namespace {

constexpr std::size_t kHeaderBytes = 44;
// The sizes of a file whose end is not known yet: players read to its end,
// so a stream, or a recording cut short, still plays.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

std::vector<std::uint8_t> Header(std::uint32_t riffBytes, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> h;
  h.reserve(kHeaderBytes);
  PutTag(h, "RIFF");
  Put32(h, riffBytes);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);                 // size of the format block
  Put16(h, 1);                  // PCM
  Put16(h, 1);                  // mono
  Put32(h, kDeviceSampleRate);  // samples per second
  Put32(h, kDeviceSampleRate);  // bytes per second
  Put16(h, 1);                  // bytes per sample frame
  Put16(h, 8);                  // bits per sample
  PutTag(h, "data");
  Put32(h, dataBytes);
  return h;
}

std::vector<std::uint8_t> FinalHeader(std::uint32_t dataBytes) {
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
