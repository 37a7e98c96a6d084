#include "host/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace host {
namespace {

bool ParseUnsigned(const std::string& text, std::uint32_t* value, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value, base);
  return ec == std::errc() && ptr == end;
}

bool ParseAddress(const std::string& text, std::uint32_t* value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ParseUnsigned(text.substr(2), value, 16);
  }
  return ParseUnsigned(text, value);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

RecordKind KindOfRecording(const std::string& path) {
  if (EndsWith(path, ".mp4") || EndsWith(path, ".webm")) return RecordKind::Video;
  if (EndsWith(path, ".gif")) return RecordKind::Gif;
  if (EndsWith(path, ".wav")) return RecordKind::Wav;
  return RecordKind::None;
}

// Each option with a value: returns an error, empty when the value is good.
using ValueHandler = std::function<std::string(const std::string&, Options&)>;
using FlagHandler = std::function<void(Options&)>;

const std::map<std::string, FlagHandler>& Flags() {
  static const std::map<std::string, FlagHandler> flags = {
      {"--headless", [](Options& o) { o.headless = true; }},
      {"--virtual-time", [](Options& o) { o.virtualTime = true; }},
      {"--real-time", [](Options& o) { o.virtualTime = false; }},
      {"--no-sound", [](Options& o) { o.sound = false; }},
      {"--fullscreen", [](Options& o) { o.fullscreen = true; }},
  };
  return flags;
}

const std::map<std::string, ValueHandler>& ValueOptions() {
  static const std::map<std::string, ValueHandler> options = {
      {"--seconds",
       [](const std::string& v, Options& o) -> std::string {
         std::uint32_t ms;
         if (!ParseSeconds(v, &ms) || ms == 0) {
           return "wants a positive number of seconds, at most 4294967 (the device clock "
                  "counts milliseconds in 32 bits)";
         }
         o.stopMs = ms;
         return "";
       }},
      {"--seed",
       [](const std::string& v, Options& o) -> std::string {
         std::uint32_t seed;
         if (!ParseUnsigned(v, &seed)) return "wants a number from 0 to 4294967295";
         o.seed = seed;
         return "";
       }},
      {"--cpu-mhz",
       [](const std::string& v, Options& o) -> std::string {
         std::uint32_t mhz;
         if (v == "max") {
           o.cpuMhz = 0;
         } else if (ParseUnsigned(v, &mhz) && mhz >= 1 && mhz <= 100000) {
           o.cpuMhz = mhz;
         } else {
           return "wants max or a clock from 1 to 100000 MHz";
         }
         return "";
       }},
      {"--depth",
       [](const std::string& v, Options& o) -> std::string {
         std::uint32_t depth;
         if (!ParseUnsigned(v, &depth) || (depth != 2 && depth != 4 && depth != 8 && depth != 16))
           return "wants 2, 4, 8 or 16";
         o.depth = static_cast<int>(depth);
         return "";
       }},
      {"--video-memory",
       [](const std::string& v, Options& o) -> std::string {
         if (v == "none") {
           o.videoMemory = VideoMemory::None;
         } else if (v == "auto") {
           o.videoMemory = VideoMemory::Auto;
         } else if (ParseAddress(v, &o.videoAddress) && o.videoAddress != 0 &&
                    o.videoAddress % 4096 == 0) {
           o.videoMemory = VideoMemory::Address;
         } else {
           return "wants none, auto or a page-aligned address such as 0x0A1F0000";
         }
         return "";
       }},
      {"--video-mirror",
       [](const std::string& v, Options& o) -> std::string {
         if (!ParseAddress(v, &o.videoMirror) || o.videoMirror == 0 || o.videoMirror % 4096 != 0)
           return "wants a page-aligned address such as 0x08130000";
         return "";
       }},
      {"--scale",
       [](const std::string& v, Options& o) -> std::string {
         std::uint32_t scale;
         if (!ParseUnsigned(v, &scale) || scale < 1 || scale > 16) return "wants 1 to 16";
         o.scale = static_cast<int>(scale);
         return "";
       }},
      {"--storage",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "wants a folder";
         o.storage = v;
         return "";
       }},
      {"--screenshot",
       [](const std::string& v, Options& o) -> std::string {
         std::size_t at = v.rfind('@');
         Screenshot shot;
         if (at == std::string::npos || at == 0 || !ParseSeconds(v.substr(at + 1), &shot.deviceMs))
           return "wants FILE.png@SECONDS";
         shot.path = v.substr(0, at);
         o.screenshots.push_back(shot);
         return "";
       }},
      {"--record",
       [](const std::string& v, Options& o) -> std::string {
         RecordKind kind = KindOfRecording(v);
         if (kind == RecordKind::None) return "wants a file ending in .mp4, .webm, .gif or .wav";
         o.record = v;
         o.recordKind = kind;
         return "";
       }},
      {"--input",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "wants a file";
         o.inputScript = v;
         return "";
       }},
      {"--fail-alloc",
       [](const std::string& v, Options& o) -> std::string {
         std::uint32_t n;
         if (!ParseUnsigned(v, &n) || n == 0) return "wants a positive number";
         o.failAlloc = n;
         return "";
       }},
      {"--trace",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "wants a file";
         o.trace = v;
         return "";
       }},
  };
  return options;
}

ParsedCommandLine Refuse(const std::string& message) {
  ParsedCommandLine result;
  result.action = Action::Refuse;
  result.error = message;
  return result;
}

}  // namespace

bool ParseSeconds(const std::string& text, std::uint32_t* ms) {
  // Digits with an optional fraction; no signs, exponents or spaces.
  std::size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return false;
  for (char c : whole + fraction) {
    if (c < '0' || c > '9') return false;
  }
  if (dot != std::string::npos && fraction.empty()) return false;
  if (whole.size() > 7) return false;  // beyond 49 days of device time
  std::uint32_t seconds = 0;
  if (!whole.empty() && !ParseUnsigned(whole, &seconds)) return false;
  std::uint32_t millis = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    millis =
        millis * 10 + (i < fraction.size() ? static_cast<std::uint32_t>(fraction[i] - '0') : 0);
  }
  std::uint64_t total = static_cast<std::uint64_t>(seconds) * 1000 + millis;
  if (total > kLastDeviceMs) return false;
  *ms = static_cast<std::uint32_t>(total);
  return true;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.action = Action::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = Action::Version;
      return result;
    }
    std::size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    if (auto flag = Flags().find(name); flag != Flags().end()) {
      if (equals != std::string::npos) return Refuse(name + " takes no value");
      flag->second(result.options);
      continue;
    }
    auto option = ValueOptions().find(name);
    if (option == ValueOptions().end()) {
      return Refuse("unknown option " + arg + " (see --help)");
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Refuse(name + " needs a value (see --help)");
    }
    std::string problem = option->second(value, result.options);
    if (!problem.empty()) return Refuse(name + " " + value + ": " + problem);
  }
  const Options& o = result.options;
  if (o.videoMirror != 0) {
    if (o.videoMemory != VideoMemory::Address) {
      return Refuse("--video-mirror needs video memory at a fixed --video-memory ADDRESS");
    }
    // Both mappings must fit side by side: the largest screen is 300 KiB.
    const std::uint32_t apart = o.videoMirror > o.videoAddress ? o.videoMirror - o.videoAddress
                                                               : o.videoAddress - o.videoMirror;
    if (apart < 300 * 1024)
      return Refuse("--video-mirror must lie 300 KiB or more from the memory");
  }
  return result;
}

std::string DefaultStorage(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome == '/') return std::string(xdgDataHome) + "/dozeze";
  if (home && *home) return std::string(home) + "/.local/share/dozeze";
  return "";
}

bool IsWebmPath(const std::string& path) {
  return EndsWith(path, ".webm");
}

}  // namespace host
