// What the command line names, checked before any device time passes: every
// output can be written where it is to go and none is the same file as
// another or as the input script or lies in the storage folder, screenshots
// fall inside the run, and a recording has something to record. A long run never ends in a refusal
// that could have been given at its start.
#pragma once

#include <string>
#include <vector>

#include "host/command_line/options.h"

namespace host {

// The input script's size limit: far beyond any script a person writes.
inline constexpr std::uint64_t kInputScriptLimit = 1u << 20;

// Empty when the run may start; else one line naming the file (or option)
// and the reason. storage is the folder the handheld will keep its files in
// (empty: none known yet).
std::string CheckRunFiles(const Options& options, const std::string& storage);

// Warnings about the storage folder that do not stop the run: what in it
// the handheld cannot write, so its files (the history) will not be saved.
std::vector<std::string> StorageWarnings(const std::string& storage);

}  // namespace host
