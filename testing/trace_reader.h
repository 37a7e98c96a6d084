// Reads a device trace: one flat JSON object per line, whose values are
// numbers, strings or arrays of numbers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct TraceValue {
  std::string text;              // a string's contents, or a number as written
  std::vector<long long> array;  // an array of numbers
  bool isString = false;
};

struct TraceEvent {
  std::map<std::string, TraceValue> fields;

  std::string Str(const std::string& key) const;
  long long Num(const std::string& key, long long otherwise = -1) const;
  std::vector<long long> Array(const std::string& key) const;
  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  // The device time "t", in microseconds or in whole milliseconds.
  long long Us() const { return Num("t"); }
  long long Ms() const { return Num("t") / 1000; }
};

// Parses one line; nullopt when it is not a flat JSON object.
std::optional<TraceEvent> ParseTraceLine(const std::string& line);

// Every event of a trace file; fails the calling test on a malformed line.
std::vector<TraceEvent> ReadTrace(const std::string& path);
