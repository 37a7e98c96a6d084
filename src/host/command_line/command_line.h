// The emulator's command line read into Options (by the option table), and
// the texts of --help and --version.
#pragma once

#include <string>
#include <vector>

#include "host/command_line/options.h"

namespace host {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The storage folder when none is given: $XDG_DATA_HOME/dozeze, else
// HOME/.local/share/dozeze; empty when neither is known. Null values are
// unset.
std::string DefaultStorage(const char* xdgDataHome, const char* home);

std::string HelpText();
std::string VersionText();

}  // namespace host
