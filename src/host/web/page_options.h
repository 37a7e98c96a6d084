// The page's query string as the emulator's options: "?depth=4&no-sound"
// means what "dozeze --depth=4 --no-sound" means, checked by the same parser.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/command_line/options.h"

namespace host {

// The options a page can honour; the others need a terminal or files.
inline constexpr const char* kPageOptions[] = {"depth",   "video-memory", "seed",      "no-sound",
                                               "cpu-mhz", "seconds",      "fail-alloc"};

struct PageOptions {
  bool ok = false;
  Options options;
  std::string problem;  // one line for the page when !ok
};

// Name and value pairs as the query string gives them (value empty for a
// bare name).
PageOptions ParsePageOptions(const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace host
