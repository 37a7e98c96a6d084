// What dozeze makes of a run besides showing it: screenshots, and the
// recordings, a row for each file ending. --record's parsing and refusal,
// the run's checks and the recorder's choice all read the table, so a new
// format is a row here and a recorder of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

enum class RecordKind { Video, Gif, Wav };  // each has its recorder (OpenRecorder)

// A PNG of the device's screen at a moment of device time.
struct Screenshot {
  std::string path;
  std::uint32_t deviceMs = 0;
};

struct OutputFormat {
  std::string_view ending;  // lower case, with its dot
  RecordKind kind;
  bool soundOnly;  // records the device's sound alone: nothing to make with --no-sound
};

std::span<const OutputFormat> OutputFormats();

// The format a file's name asks for by its ending, in any case; null when
// none does.
const OutputFormat* OutputFormatOf(std::string_view path);

// The endings, as a refusal lists them: ".mp4, .webm, .gif or .wav".
std::string OutputEndings();

// Whether a recording's name asks for WebM (".webm" in any case).
bool IsWebmPath(std::string_view path);

// Whether text ends with tail (lower case), in any case.
bool EndsWithInAnyCase(std::string_view text, std::string_view tail);

}  // namespace host
