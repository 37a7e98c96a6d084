#include "files/wav_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/wav_header.h"

namespace files {
namespace {

// The sizes of a file whose end is not known yet: players read to its end,
// so a stream, or a recording cut short, still plays.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

}  // namespace

bool WavWriter::Open(const std::string& path, std::string* error) {
  samples_ = 0;
  failed_ = completed_ = false;
  reason_ = 0;
  if (!file_.Open(path, error)) return false;
  auto header = WavHeader(kUnknownSize, kUnknownSize);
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
      auto header = CompleteWavHeader(static_cast<std::uint32_t>(samples_));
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

}  // namespace files
