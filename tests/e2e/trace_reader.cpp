/*
 * Parses one flat JSON object per line into a TraceEvent, whose fields map each key to a
 * TraceValue, and reads a whole trace file that way. A Cursor walks the line. ReadString and
 * ReadNumber each consume one token, and ParseTraceLine chains them as key, colon, value and comma
 * steps. A value is kept as text, as a list of integers, or as a quoted string marked isString.
 * Str, Num and Array look a key up afterwards and return a default when the key is absent. Nested
 * objects, and arrays of anything but numbers, are refused.
 */
#include "trace_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

struct Cursor {
  // Held by reference, so the parsed line must outlive the cursor.
  const std::string& s;
  std::size_t i = 0;
  void SkipSpace() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  // Skips whitespace before looking, so callers never skip it themselves; on a mismatch only that
  // whitespace is consumed.
  bool Take(char c) {
    SkipSpace();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
};

std::optional<std::string> ReadString(Cursor& c) {
  // Stops at the first quote not taken by a backslash; a string that runs to the end of the line
  // unclosed yields nullopt.
  if (!c.Take('"')) return std::nullopt;
  std::string out;
  while (c.i < c.s.size() && c.s[c.i] != '"') {
    char ch = c.s[c.i++];
    if (ch == '\\' && c.i < c.s.size()) {
      char e = c.s[c.i++];
      if (e == 'u' && c.i + 4 <= c.s.size()) {
        out += static_cast<char>(std::strtol(c.s.substr(c.i, 4).c_str(), nullptr, 16));
        c.i += 4;
      } else {
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
    } else {
      out += ch;
    }
  }
  if (c.i >= c.s.size()) return std::nullopt;
  ++c.i;
  return out;
}

std::optional<std::string> ReadNumber(Cursor& c) {
  c.SkipSpace();
  std::size_t start = c.i;
  // Takes any run of digits, signs, points and exponent letters; callers convert with strtoll, so
  // "1.5" later reads as 1.
  while (c.i < c.s.size() &&
         (std::isdigit(static_cast<unsigned char>(c.s[c.i])) || c.s[c.i] == '-' ||
          c.s[c.i] == '.' || c.s[c.i] == 'e' || c.s[c.i] == 'E' || c.s[c.i] == '+')) {
    ++c.i;
  }
  if (c.i == start) return std::nullopt;
  return c.s.substr(start, c.i - start);
}

}  // namespace

std::string TraceEvent::Str(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second.text;
}

long long TraceEvent::Num(const std::string& key, long long otherwise) const {
  auto it = fields.find(key);
  // A quoted value falls back to otherwise even when it holds digits.
  if (it == fields.end() || it->second.isString || it->second.text.empty()) return otherwise;
  return std::strtoll(it->second.text.c_str(), nullptr, 10);
}

std::vector<long long> TraceEvent::Array(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? std::vector<long long>() : it->second.array;
}

std::optional<TraceEvent> ParseTraceLine(const std::string& line) {
  Cursor c{line};
  TraceEvent event;
  if (!c.Take('{')) return std::nullopt;
  if (c.Take('}')) return event;
  do {
    auto key = ReadString(c);
    if (!key || !c.Take(':')) return std::nullopt;
    TraceValue value;
    c.SkipSpace();
    // Peeks rather than using Take, because ReadString must consume the opening quote itself.
    if (c.i < line.size() && line[c.i] == '"') {
      auto text = ReadString(c);
      if (!text) return std::nullopt;
      value.text = *text;
      value.isString = true;
    } else if (c.Take('[')) {
      if (!c.Take(']')) {
        do {
          auto n = ReadNumber(c);
          if (!n) return std::nullopt;
          value.array.push_back(std::strtoll(n->c_str(), nullptr, 10));
        } while (c.Take(','));
        if (!c.Take(']')) return std::nullopt;
      }
    } else {
      auto n = ReadNumber(c);
      if (!n) {
        // true, false, null
        std::size_t start = c.i;
        while (c.i < line.size() && std::isalpha(static_cast<unsigned char>(line[c.i]))) ++c.i;
        if (c.i == start) return std::nullopt;
        value.text = line.substr(start, c.i - start);
      } else {
        value.text = *n;
      }
    }
    // A repeated key overwrites its earlier value.
    event.fields[*key] = std::move(value);
  } while (c.Take(','));
  if (!c.Take('}')) return std::nullopt;
  return event;
}

std::vector<TraceEvent> ReadTrace(const std::string& path) {
  std::vector<TraceEvent> events;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "no trace at " << path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines are skipped but still counted, so the reported number matches the line in the
    // file.
    if (line.empty()) continue;
    auto event = ParseTraceLine(line);
    // A bad line is a non-fatal failure: it is reported with path and number, dropped, and reading
    // goes on.
    EXPECT_TRUE(event.has_value()) << path << ":" << number << ": " << line;
    if (event) events.push_back(std::move(*event));
  }
  return events;
}
