// A randomised run of the whole program, made from one seed: the device it
// runs on, the history file it finds, and a storm of scripted input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Storm {
  std::vector<std::string> options;    // device options for the emulator
  int seconds = 0;                     // device time before the close button
  std::string script;                  // for --input
  std::optional<std::string> history;  // the history file found; none: missing
};

Storm MakeStorm(std::uint32_t seed);
