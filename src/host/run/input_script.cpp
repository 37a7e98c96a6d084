/*
 * Reads an input script into timed device events before the run. The byte-order mark is stripped
 * first. Each line loses everything from '#', is split into blank-separated words and goes to
 * ParseLine, which appends one event, or two for a key. The first bad line stops the parse with
 * "line N: ...". The events are then stable-sorted by time and handed out only on success.
 */
#include "host/run/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string>

#include "host/command_line/options.h"

namespace host {
namespace {

using Kind = platform::HostEvent::Kind;

// The line's words, apart by the blanks a stream reads between words, into
// words (one vector for every line of a script).
void SplitWords(std::string_view line, std::vector<std::string_view>* words) {
  // These are the blanks of the C locale; '\r' is among them, so lines ending in CRLF parse like
  // plain ones.
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  words->clear();
  std::size_t at = line.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    // find_first_of returns npos for the last word, and min turns that into the line's end.
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words->push_back(line.substr(at, end - at));
    at = line.find_first_not_of(kBlanks, end);
  }
}

// The whole text must be the number: from_chars takes no leading blanks or '+', and ptr == end
// rejects trailing characters such as "12px". Both bounds are inclusive.
bool ParseInt(std::string_view text, int low, int high, int* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end && *value >= low && *value <= high;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters are lowered, whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// A virtual-key code: a number, a letter or one of a few names.
bool ParseKey(std::string_view text, int* vk) {
  // Names match case-insensitively, so "ESC" and "Escape" both give 27.
  static const std::map<std::string, int> names = {
      {"backspace", 8}, {"tab", 9},   {"enter", 13}, {"esc", 27},   {"escape", 27},
      {"space", 32},    {"left", 37}, {"up", 38},    {"right", 39}, {"down", 40},
  };
  if (auto named = names.find(Lower(text)); named != names.end()) {
    *vk = named->second;
    return true;
  }
  // A single letter gives its uppercase code, so "a" and "A" both give 65; a single digit is not
  // alphabetic and falls through to ParseInt, so "8" gives 8.
  if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]))) {
    *vk = std::toupper(static_cast<unsigned char>(text[0]));
    return true;
  }
  // Any other code must lie between 1 and 254.
  return ParseInt(text, 1, 254, vk);
}

// Parses one line that holds an event; returns an error or "".
std::string ParseLine(const std::vector<std::string_view>& words, ScreenSize screen,
                      std::vector<TimedEvent>* events) {
  std::uint32_t ms;
  if (!files::ParseSeconds(words[0], &ms)) {
    return "'" + std::string(words[0]) +
           "' is not a time in seconds up to 4294967 (the device clock's last)";
  }
  // The caller skips lines with no words, so words[0] always exists here.
  if (words.size() < 2) return "an event must follow the time";
  const std::string_view what = words[1];
  auto arguments = words.size() - 2;
  if (what == "key") {
    int vk;
    if (arguments != 1 || !ParseKey(words[2], &vk)) return "expected SECONDS key VK";
    // Keeps the release inside the device clock: a key at ms is released at ms + 50, which must
    // not pass the last device time.
    if (ms > files::kLastDeviceMs - kKeyHoldMs) {
      return "the key would be released after the device clock's last time (" +
             std::to_string((files::kLastDeviceMs - kKeyHoldMs) / 1000) + " s)";
    }
    events->push_back({ms, {Kind::KeyDown, vk, 0}});
    events->push_back({ms + kKeyHoldMs, {Kind::KeyUp, vk, 0}});
  } else if (what == "tap") {
    int x, y;
    // X and Y must fall on the screen, 0 to width-1 and 0 to height-1; with a zero width or
    // height, no tap is accepted.
    if (arguments != 2 || !ParseInt(words[2], 0, screen.width - 1, &x) ||
        !ParseInt(words[3], 0, screen.height - 1, &y)) {
      return "expected SECONDS tap X Y with X 0-" + std::to_string(screen.width - 1) + " and Y 0-" +
             std::to_string(screen.height - 1);
    }
    events->push_back({ms, {Kind::Tap, x, y}});
  } else if (what == "focus") {
    int active;
    // Only 0 and 1 are accepted.
    if (arguments != 1 || !ParseInt(words[2], 0, 1, &active)) return "expected SECONDS focus 0|1";
    events->push_back({ms, {Kind::Focus, active, 0}});
  } else if (what == "close") {
    if (arguments != 0) return "expected SECONDS close";
    events->push_back({ms, {Kind::Close, 0, 0}});
  } else {
    return "unknown event '" + std::string(what) + "' (key, tap, focus or close)";
  }
  return "";
}

}  // namespace

bool ParseInputScript(std::string_view text, ScreenSize screen, std::vector<TimedEvent>* events,
                      std::string* error) {
  // Editors may begin a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The mark is skipped only at the very start of the text.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::vector<TimedEvent> parsed;
  std::vector<std::string_view> words;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line with no newline, end is the text's size, so start passes it and the loop
    // ends.
    start = end + 1;
    ++lineNumber;
    // With no '#', find returns npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    SplitWords(line, &words);
    if (words.empty()) continue;
    std::string problem = ParseLine(words, screen, &parsed);
    if (!problem.empty()) {
      *error = "line " + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
  }
  // Stable, so lines with the same time keep their file order; for example, "1 key a" then "1 tap
  // 0 0" yields KeyDown, then Tap, both at 1000 ms.
  std::stable_sort(parsed.begin(), parsed.end(), [](const TimedEvent& a, const TimedEvent& b) {
    return a.deviceMs < b.deviceMs;
  });
  *events = std::move(parsed);
  return true;
}

}  // namespace host
