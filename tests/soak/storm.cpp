/*
 * Turns one seed into a reproducible run of the whole program: device options, a run length, a
 * history file to place beforehand and a timed input script. Every random value comes from a
 * single Dice wrapping a seeded mt19937, drawn in a fixed order, so the same seed always yields
 * the same Storm. Adding, removing or reordering a draw changes every storm built from then on.
 * The bursts add events to a Script, which keeps them ordered by millisecond and renders them as
 * text lines for --input.
 */
#include "storm.h"

#include <cstdio>
#include <map>
#include <random>

namespace {

class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  // A whole number from low to high, both included.
  int Between(int low, int high) {
    // high - low + 1 must be positive; Between(5, 18) picks from 14 values by taking the engine
    // output modulo 14.
    return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
  }
  // Chance(60) is true for draws 1 to 60, so 60 in 100.
  bool Chance(int percent) { return Between(1, 100) <= percent; }

 private:
  std::mt19937 engine_;
};

// Keys that skip a scene; Esc is scheduled on its own.
const char* const kKeys[] = {"space", "enter", "tab", "backspace", "left", "up", "right",
                             "down",  "a",     "z",   "q",         "48",   "57", "112"};

class Script {
 public:
  // The multimap keeps events sorted by time, and events at the same millisecond keep the order
  // they were added in.
  void Add(int ms, const std::string& event) { lines_.emplace(ms, event); }
  std::string Text() const {
    std::string text;
    char time[32];
    for (const auto& [ms, event] : lines_) {
      // Prints whole seconds and milliseconds: 1234 ms becomes "1.234 ".
      std::snprintf(time, sizeof time, "%d.%03d ", ms / 1000, ms % 1000);
      text += time + event + "\n";
    }
    return text;
  }

 private:
  std::multimap<int, std::string> lines_;
};

void KeyBurst(Dice& dice, Script& script, int at) {
  const int count = dice.Between(1, 12);
  for (int i = 0; i < count; ++i) {
    script.Add(
        at, std::string("key ") + kKeys[dice.Between(0, static_cast<int>(std::size(kKeys)) - 1)]);
    // Gaps of up to 250 ms mean a 12-key burst can reach 3000 ms past its start, beyond lastMs.
    at += dice.Between(0, 250);
  }
}

void TapBurst(Dice& dice, Script& script, int at) {
  const int count = dice.Between(1, 12);
  for (int i = 0; i < count; ++i) {
    // x is drawn from 0 to 639 and y from 0 to 239.
    script.Add(at, "tap " + std::to_string(dice.Between(0, 639)) + " " +
                       std::to_string(dice.Between(0, 239)));
    at += dice.Between(0, 250);
  }
}

std::optional<std::string> History(Dice& dice) {
  const int kind = dice.Between(0, 3);
  if (kind == 0) return std::nullopt;
  // A braced initialiser evaluates left to right, so both draws happen whatever kind is, which
  // keeps later draws fixed. Kind 1 gives 70 bytes, kind 2 gives 0 to 69, and kind 3 gives 71 to
  // 300. Slot 0 is never read, because kind 0 has already returned.
  const int sizes[] = {0, 70, dice.Between(0, 69), dice.Between(71, 300)};
  std::string bytes(sizes[kind], '\0');
  for (char& c : bytes) c = static_cast<char>(dice.Between(0, 255));
  return bytes;
}

}  // namespace

Storm MakeStorm(std::uint32_t seed) {
  Dice dice(seed);
  Storm storm;
  const char* const depths[] = {"2", "4", "8", "16"};
  const char* const video[] = {"none", "auto", "0x0A1F0000", "0x08180000"};
  storm.options = {"--seed",         std::to_string(seed),
                   "--depth",        depths[dice.Between(0, 3)],
                   "--video-memory", video[dice.Between(0, 3)]};
  if (dice.Chance(50)) storm.options.push_back("--no-sound");
  storm.seconds = dice.Between(5, 18);
  storm.history = History(dice);

  Script script;
  // seconds 7 gives event times from 0 to 7000 ms.
  const int lastMs = storm.seconds * 1000;
  const int bursts = dice.Between(1, 8);
  for (int b = 0; b < bursts; ++b) {
    const int at = dice.Between(0, lastMs);
    switch (dice.Between(0, 2)) {
      case 0:
        KeyBurst(dice, script, at);
        break;
      case 1:
        TapBurst(dice, script, at);
        break;
      default:
        script.Add(at, "focus 0");
        // Sometimes the program stays in the background until it is closed.
        if (dice.Chance(80)) script.Add(at + dice.Between(0, 3000), "focus 1");
    }
  }
  // Esc soon after a skip lands in the outgoing scene's release, the next
  // one's set-up or the wipe; anywhere else it may hit the intro or a frame.
  if (dice.Chance(60)) {
    const int skip = dice.Between(0, lastMs);
    script.Add(skip, "key space");
    // The Esc lands from 0 to 900 ms after the space at skip.
    script.Add(skip + dice.Between(0, 900), "key esc");
  }
  if (dice.Chance(30)) script.Add(dice.Between(0, lastMs), "key esc");
  if (dice.Chance(15)) script.Add(dice.Between(0, lastMs), "close");
  storm.script = script.Text();
  return storm;
}
