/*
 * Turns a device trace into events, one per line, each mapping keys to a string, a number kept as
 * text, or an integer array. Str, Num and Array read one field and fall back to a default when it
 * is missing or of another kind. ReadTrace marks the calling test failed on a missing file or
 * malformed line but still returns the events it could parse.
 */
#include "trace_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

std::string TraceEvent::Str(const std::string& key) const {
  auto it = fields.find(key);
  // Missing keys give "", as do numbers' fields only if written empty.
  return it == fields.end() ? std::string() : it->second.text;
}

long long TraceEvent::Num(const std::string& key, long long otherwise) const {
  auto it = fields.find(key);
  // Strings, missing keys and arrays (whose text is empty) give `otherwise`.
  if (it == fields.end() || it->second.isString || it->second.text.empty()) return otherwise;
  // Parsing stops at the first non-digit: "1.5" gives 1, and "true" or "null" give 0.
  return std::strtoll(it->second.text.c_str(), nullptr, 10);
}

std::vector<long long> TraceEvent::Array(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? std::vector<long long>() : it->second.array;
}

std::optional<TraceEvent> ParseTraceLine(const std::string& line) {
  // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
  const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  TraceEvent event;
  for (const auto& [key, json] : object.items()) {
    TraceValue value;
    if (json.is_string()) {
      value.text = json.get<std::string>();
      value.isString = true;
    } else if (json.is_array()) {
      for (const nlohmann::json& n : json) {
        // One element that is not an integer rejects the whole line.
        if (!n.is_number_integer()) return std::nullopt;
        value.array.push_back(n.get<long long>());
      }
    } else if (json.is_object()) {
      return std::nullopt;  // the device writes flat objects only
    } else {
      // dump() writes the value back as text: 1.5 gives "1.5", true gives "true".
      value.text = json.dump();  // a number, true, false or null as written
    }
    event.fields[key] = std::move(value);
  }
  return event;
}

std::vector<TraceEvent> ReadTrace(const std::string& path) {
  std::vector<TraceEvent> events;
  std::ifstream in(path);
  // EXPECT, not ASSERT: with no file the test is marked failed and an empty list comes back.
  EXPECT_TRUE(in.good()) << "no trace at " << path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines are skipped but still counted, so the number reported matches the file's own
    // line.
    if (line.empty()) continue;
    auto event = ParseTraceLine(line);
    EXPECT_TRUE(event.has_value()) << path << ":" << number << ": " << line;
    // A malformed line has already failed the test and is left out.
    if (event) events.push_back(std::move(*event));
  }
  return events;
}
