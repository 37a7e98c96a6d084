/*
 * Holds the recording formats in one table. A path's format is the first row whose ending the path
 * has, in any case, and the same rows give the list of endings for messages.
 */
#include "host/outputs/output_formats.h"

namespace host {
namespace {

constexpr OutputFormat kFormats[] = {
    {".mp4", RecordKind::Video, false},
    {".webm", RecordKind::Video, false},
    {".gif", RecordKind::Gif, false},
    {".wav", RecordKind::Wav, true},
};

}  // namespace

std::span<const OutputFormat> OutputFormats() {
  return kFormats;
}

bool EndsWithInAnyCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    // Only ASCII capitals are lowered, so "clip.MP4" matches ".mp4"; tail itself is compared as
    // given.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

const OutputFormat* OutputFormatOf(std::string_view path) {
  for (const OutputFormat& format : kFormats) {
    if (EndsWithInAnyCase(path, format.ending)) return &format;
  }
  return nullptr;
}

std::string OutputEndings() {
  std::string list;
  const std::size_t count = std::size(kFormats);
  for (std::size_t i = 0; i < count; ++i) {
    // ", " goes between endings and " or " before the last: ".mp4, .webm, .gif or .wav".
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += kFormats[i].ending;
  }
  return list;
}

bool IsWebmPath(std::string_view path) {
  return EndsWithInAnyCase(path, ".webm");
}

}  // namespace host
