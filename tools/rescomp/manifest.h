// The resource manifest: one resource per line, "TYPE ID SOURCE [optional]".
// Blank lines and lines starting with '#' are ignored. ICON and GROUP_ICON
// stand for the numbered types "#3" and "#14"; "optional" lets the resource
// be left out when its source file does not exist.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

struct ManifestEntry {
  std::string type;  // as the program looks it up: "LZBITMAP", "#3", ...
  int id = 0;
  std::string source;
  bool optional = false;
  int line = 0;
};

// Gives nothing and "line N: why" for a malformed line or a repeated
// type and id.
std::optional<std::vector<ManifestEntry>> ParseManifest(std::string_view text, std::string* error);

}  // namespace rescomp
