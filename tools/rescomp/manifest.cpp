/*
 * Parses the manifest text line by line into entries and stops at the first malformed line. Each
 * entry's type word is mapped to the name the program looks up, and its id is checked. The pair of
 * type and id must be unique.
 */
#include "manifest.h"

#include <set>
#include <sstream>
#include <utility>

namespace rescomp {
namespace {

// Matching is case-sensitive, so "icon" stays the type name "icon".
std::string ResourceType(const std::string& word) {
  if (word == "ICON") return "#3";
  if (word == "GROUP_ICON") return "#14";
  return word;
}

bool ValidId(const std::string& word, int* id) {
  // Allowing at most five digits keeps std::stoi within range. For example, "65536" passes this
  // check but fails the bound below, while "00012" is accepted as 12.
  if (word.empty() || word.size() > 5) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  *id = std::stoi(word);
  return *id >= 1 && *id <= 65535;
}

}  // namespace

std::optional<std::vector<ManifestEntry>> ParseManifest(std::string_view text, std::string* error) {
  std::vector<ManifestEntry> entries;
  // Pairs are keyed by the mapped type, so "ICON 1" and "#3 1" count as the same resource.
  std::set<std::pair<std::string, int>> seen;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Every line is counted, including blank and comment lines, so the numbers in messages match the
  // file.
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    // A token is never empty, so reading its first character is in range. Indented comment lines
    // are skipped too.
    if (tokens.empty() || tokens[0][0] == '#') continue;
    if (tokens.size() < 3 || tokens.size() > 4) return fail("expected TYPE ID SOURCE [optional]");
    if (tokens.size() == 4 && tokens[3] != "optional") return fail("unknown flag " + tokens[3]);
    ManifestEntry entry;
    entry.type = ResourceType(tokens[0]);
    if (!ValidId(tokens[1], &entry.id)) return fail("id must be a number from 1 to 65535");
    entry.source = tokens[2];
    entry.optional = tokens.size() == 4;
    entry.line = number;
    if (!seen.insert({entry.type, entry.id}).second) {
      return fail("resource " + tokens[0] + " " + tokens[1] + " listed twice");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace rescomp
