// A recording of a run: the screen as video, an animated GIF, or the sound
// alone. Fed from the host callbacks, in device time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void Frame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) = 0;
  // Samples whose playing began at startUs of device time: unsigned 8-bit
  // mono at 8000 Hz.
  virtual void Sound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count) = 0;
  // Completes the file; false with an error when any part of it failed.
  virtual bool Finish(std::string* error) = 0;
};

// Opens the file as its ending asks (the output formats' table); null with
// an error when it cannot be made or no format has that ending.
std::unique_ptr<Recorder> OpenRecorder(const std::string& path, std::string* error);

std::unique_ptr<Recorder> OpenGifRecorder(const std::string& path, std::string* error);
std::unique_ptr<Recorder> OpenWavRecorder(const std::string& path, std::string* error);
std::unique_ptr<Recorder> OpenVideoRecorder(const std::string& path, std::string* error);

// Whether a program can be found on PATH.
bool ProgramOnPath(const std::string& name);

// Checked before a recording through ffmpeg (what: "a GIF", "a video"):
// ffmpeg can be run, and path is a regular file or none yet, as the file is
// made beside it from work files ffmpeg reads back.
bool FfmpegCanRecord(const std::string& path, const char* what, std::string* error);

// An ffmpeg command line: quiet but for errors, failing (not only saying
// so) when an output cannot be written or finished, overwriting its work
// files, then the arguments given.
std::vector<std::string> FfmpegCommand(std::initializer_list<std::string> arguments);

// A file name as ffmpeg is given it: through its file protocol, so that no
// name (one starting with '-', one with a ':') is read as anything else.
std::string ForFfmpeg(const std::string& path);

// Runs an ffmpeg command that reads and writes only files, to its end. False
// with *error set when it cannot start, or to `failure` when it fails. What
// it said on its standard error is added to *said.
bool RunFfmpeg(const std::vector<std::string>& command, const char* failure, std::string* error,
               std::string* said);

// The one line a recording through ffmpeg fails with, said once its work
// files are removed: "cannot write TARGET: " and the reason. The reason is
// the system's own when ffmpeg's lines (said) name one a disk gives (it is
// full, the file too large, ...), else failure. ffmpeg's own lines, when it
// said any, go into TARGET.ffmpeg.log beside the target, which the line
// names; they are never shown.
std::string FfmpegFailure(const std::string& target, const std::string& failure,
                          const std::string& said);

// The file FfmpegFailure keeps ffmpeg's lines in, for a recording at target.
std::string FfmpegLogPath(const std::string& target);

}  // namespace host
