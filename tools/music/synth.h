// Deterministic synthesis of the demo's instrument samples. Each is made at
// the rate that period 428 plays back at the mixing rate (8000 x 430 / 428),
// so a sample sounds at its own pitch on that period.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

inline constexpr double SAMPLE_RATE = 8000.0 * 430.0 / 428.0;

// A sample in floating point, -1..1, before it is made 8-bit.
using Wave = std::vector<double>;

// Peak-normalised to 120 and made signed 8-bit with an even length; the
// first two bytes are 0, so that the one-word loop at the start is silent.
std::vector<std::int8_t> ToSample(const Wave& wave);

Wave Kick();
Wave Snare();
Wave ClosedHat();
Wave OpenHat();
Wave Crash();
Wave Bass(double pitch);
Wave Lead(double pitch);
Wave Bell(double pitch);
Wave Chord(double root, bool major);
Wave Pad(double pitch);

double NoteHz(int midi);

}  // namespace music
