// dozeze-tool mod info FILE | mod render FILE OUT.wav [--seconds S]
// Runs the program's own module player on a module file.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "files/device_seconds.h"
#include "files/little_endian.h"
#include "files/output_file.h"
#include "files/wav_header.h"
#include "sound/mixer.h"
#include "sound/module_check.h"
#include "sound/module_player.h"
#include "tool_files.h"

namespace {

constexpr int kRate = files::kDeviceSampleRate;  // the rate the wave device plays
constexpr double kDefaultSeconds = 300;
// A day of sound: 691 million samples, well within a WAV file's 4 GiB.
constexpr std::uint32_t kMostSeconds = 86400;

int Fail(const std::string& message) {
  std::cerr << "dozeze-tool: mod: " << message << "\n";
  return 1;
}

int Usage() {
  std::cerr << "usage: dozeze-tool mod info FILE\n"
               "       dozeze-tool mod render FILE OUT.wav [--seconds S]\n";
  return 2;
}

// Names the limit a refused module breaks.
std::string Refusal(const std::vector<std::uint8_t>& bytes, ModFault fault) {
  const DWORD size = static_cast<DWORD>(bytes.size());
  const ModLayout layout = ModReadLayout(bytes.data(), size);
  std::ostringstream text;
  switch (fault) {
    case ModFault::TooShort:
      text << bytes.size() << " bytes, shorter than the " << layout.patternStart << "-byte header"
           << (layout.samples == 15 ? " of the 15-sample layout" : "");
      break;
    case ModFault::SongTooLong:
      text << "song length " << int{bytes[static_cast<std::size_t>(layout.songLength)]}
           << " is 128 or more";
      break;
    case ModFault::PatternNumber:
      for (int i = 0; i < 128; ++i) {
        const int entry = bytes[static_cast<std::size_t>(layout.orderTable + i)];
        if (entry >= 64) {
          text << "order entry " << i << " is pattern " << entry << ", 64 or more";
          break;
        }
      }
      break;
    case ModFault::PatternsPastEnd: {
      const long patterns = ModPatternCount(bytes.data(), layout);
      text << "its " << patterns << " patterns end at byte "
           << layout.patternStart + patterns * layout.channels * 256 << ", past the end at "
           << bytes.size() << (layout.samples == 15 ? " (read as the 15-sample layout)" : "");
      break;
    }
    case ModFault::None:
      break;
  }
  return text.str();
}

// Loads the file into the player; the bytes must outlive the playing.
bool Load(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  if (!ReadWholeFile(path, bytes, error)) return false;
  const ModFault fault = ModCheck(bytes.data(), static_cast<DWORD>(bytes.size()));
  if (fault != ModFault::None ||
      ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())) != 0) {
    error = path + ": refused: " + Refusal(bytes, fault);
    return false;
  }
  return true;
}

// Plays the song block by block as the mixer asks for them, up to its end or
// limit samples, handing the samples to put; returns how many it played.
// With no effect voice the mixer passes music bytes unchanged.
long Render(long limit, const std::function<void(const std::uint8_t*, std::size_t)>& put,
            bool& ended) {
  static std::vector<std::uint8_t> block(MUSIC_BLOCK_SIZE);
  Mixer.musicBlock = block.data();
  Mixer.voiceCount = 0;
  ended = false;
  if (ModStart() != 0) return 0;
  long made = 0;
  while (true) {
    const long take = std::min<long>(MUSIC_BLOCK_SIZE, limit - made);
    put(block.data(), static_cast<std::size_t>(take));
    made += take;
    if (made >= limit) break;
    if (ModNextBlock(block.data()) != 0) {
      ended = true;
      break;
    }
  }
  return made;
}

// The rendered samples as a WAV file. A file takes them in large pieces and
// its header last, once the length is known, so that the whole song is never
// held; a pipe or a device cannot go back, so it gets the whole file at the
// end, with the same header (the recorder's files::WavWriter streams one of
// unknown size and pads differently).
class RenderedWav {
 public:
  bool Open(const std::string& path, std::string& error) {
    path_ = path;
    if (!file_.Open(path, &error)) return false;
    pending_.assign(files::kWavHeaderBytes, 0);  // room for the header
    return true;
  }

  // A failure to write is kept for Finish to report.
  void Put(const std::uint8_t* at, std::size_t count) {
    pending_.insert(pending_.end(), at, at + count);
    samples_ += count;
    if (!file_.InPlace() && pending_.size() >= kPiece) Write(pending_.data(), pending_.size());
  }

  bool Finish(std::string& error) {
    if (samples_ % 2 != 0) pending_.push_back(0);
    const std::vector<std::uint8_t> header =
        files::CompleteWavHeader(static_cast<std::uint32_t>(samples_));
    if (file_.InPlace()) {
      std::copy(header.begin(), header.end(), pending_.begin());
      Write(pending_.data(), pending_.size());
    } else {
      Write(pending_.data(), pending_.size());
      if (failure_.empty() && std::fseek(file_.Stream(), 0, SEEK_SET) != 0) Fail();
      Write(header.data(), header.size());
    }
    if (!failure_.empty()) {
      error = failure_;
      file_.Discard();
      return false;
    }
    return file_.Commit(&error);
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;

  void Write(const std::uint8_t* at, std::size_t count) {
    if (failure_.empty() && std::fwrite(at, 1, count, file_.Stream()) != count) Fail();
    pending_.clear();
  }
  void Fail() {
    if (failure_.empty()) failure_ = "cannot write " + path_ + ": " + std::strerror(errno);
  }

  std::string path_;
  files::OutputFile file_;
  std::vector<std::uint8_t> pending_;
  std::size_t samples_ = 0;
  std::string failure_;
};

std::string Text(const std::uint8_t* at, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length && at[i] != 0; ++i) {
    text += (at[i] >= 32 && at[i] < 127) ? static_cast<char>(at[i]) : '?';
  }
  return text;
}

int Info(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!Load(path, bytes, error)) return Fail(error);
  const ModLayout layout = ModReadLayout(bytes.data(), static_cast<DWORD>(bytes.size()));
  const int length = Mod.header[MOD_SONG_LENGTH];
  const int patterns = ModPatternCount(bytes.data(), layout);

  std::cout << "title      " << Text(bytes.data(), 20) << "\n";
  std::cout << "format     ";
  if (layout.samples == 31) {
    std::cout << "\"" << Text(bytes.data() + MOD_TAG, 4) << "\", ";
  } else {
    std::cout << "no tag, 15 samples, ";
  }
  std::cout << layout.channels << " channels, " << bytes.size() << " bytes\n";
  std::cout << "song       length " << length << " (positions 0-" << length
            << " are played), restart byte " << int{Mod.header[MOD_RESTART]} << ", " << patterns
            << " patterns\n";
  std::cout << "order     ";
  for (int i = 0; i <= length; ++i) std::cout << " " << int{Mod.header[MOD_ORDER_TABLE + i]};
  std::cout << "\n";

  std::cout << "samples    #  name                    bytes  vol  repeat start  repeat length\n";
  for (int s = 0; s < MOD_SAMPLES; ++s) {
    const std::uint8_t* header = Mod.header + MOD_SAMPLE_HEADERS + s * MOD_SAMPLE_HEADER_SIZE;
    const std::span<const std::uint8_t> fields(header, MOD_SAMPLE_HEADER_SIZE);
    const std::uint32_t bytesLong = files::Get16(fields, 22);
    if (bytesLong == 0) continue;
    std::cout << "          " << std::setw(2) << s + 1 << "  " << std::left << std::setw(22)
              << Text(header, 22) << std::right << std::setw(6) << bytesLong << std::setw(5)
              << int{header[25]} << std::setw(14) << files::Get16(fields, 26) << std::setw(15)
              << files::Get16(fields, 28) << "\n";
  }

  long effects[16] = {};
  for (int p = 0; p < patterns; ++p) {
    for (int c = 0; c < 64 * layout.channels; ++c) {
      const std::uint8_t* cell = Mod.patterns[p] + 4 * c;
      if ((cell[2] & 0x0F) != 0 || cell[3] != 0) ++effects[cell[2] & 0x0F];
    }
  }
  std::cout << "effects   ";
  for (int e = 0; e < 16; ++e) {
    if (effects[e] == 0) continue;
    const bool played = e == 9 || e == 11 || e == 12 || e == 13 || e == 15;
    std::cout << " " << std::uppercase << std::hex << e << std::dec << ": " << effects[e]
              << (played ? "" : " (ignored)") << ";";
  }
  std::cout << "\n";

  bool ended = false;
  const long limit = static_cast<long>(kDefaultSeconds) * kRate;
  const long made = Render(
      limit, [](const std::uint8_t*, std::size_t) {}, ended);
  if (ended) {
    std::cout << "plays      " << std::fixed << std::setprecision(1)
              << static_cast<double>(made) / kRate << " s, then starts again\n";
  } else {
    std::cout << "plays      more than " << kDefaultSeconds << " s without ending\n";
  }
  return 0;
}

int RenderCommand(const std::string& path, const std::string& wavPath, long samples) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (int status = CheckOutputAgainstInput(path, wavPath, error); status != 0) {
    std::cerr << "dozeze-tool: mod: " << error << "\n";
    return status;
  }
  if (!Load(path, bytes, error)) return Fail(error);
  RenderedWav wav;
  if (!wav.Open(wavPath, error)) return Fail(error);
  bool ended = false;
  const long made = Render(
      samples, [&wav](const std::uint8_t* at, std::size_t count) { wav.Put(at, count); }, ended);
  if (!wav.Finish(error)) return Fail(error);
  // Written to standard output, the WAV keeps it alone: the report goes aside.
  std::ostream& report = files::SameFile(wavPath, "/dev/stdout") ? std::cerr : std::cout;
  report << wavPath << ": " << std::fixed << std::setprecision(1)
         << static_cast<double>(made) / kRate << " s" << (ended ? ", to the song's end" : "")
         << "\n";
  return 0;
}

}  // namespace

int ModCommand(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "info" && argc == 3) return Info(argv[2]);
  if (mode == "render" && (argc == 4 || argc == 6)) {
    long samples = static_cast<long>(kDefaultSeconds) * kRate;
    if (argc == 6) {
      if (std::string(argv[4]) != "--seconds") return Usage();
      // Read as dozeze reads its own --seconds, to the millisecond: at least
      // one millisecond, so never a WAV without a sample.
      std::uint32_t ms = 0;
      if (!files::ParseSeconds(argv[5], &ms) || ms == 0 || ms > kMostSeconds * 1000) {
        std::cerr << "dozeze-tool: mod: --seconds wants a number of seconds from 0.001 to "
                  << kMostSeconds << ", in digits with an optional fraction\n";
        return 2;
      }
      samples = static_cast<long>(ms) * kRate / 1000;
    }
    return RenderCommand(argv[2], argv[3], samples);
  }
  return Usage();
}
