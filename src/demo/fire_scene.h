// The fire: a 200 x 54 heat buffer drawn as 2 x 2 blocks over a 400 x 100
// area, fed with random heat from below, with six messages burned into it
// one after another.
#pragma once

#include <array>
#include <cstdint>

#include "platform/wince.h"

inline constexpr std::int32_t FireColumns = 200;
inline constexpr std::int32_t FireRows = 54;
inline constexpr std::int32_t FireShownRows = 50;
inline constexpr std::int32_t FireCells = FireColumns * FireRows;
inline constexpr std::int32_t FireLeft = 120;  // screen origin of the flame area
inline constexpr std::int32_t FireTop = 110;
inline constexpr std::int32_t MessageRow = 25;
inline constexpr std::int32_t MessageCount = 6;
inline constexpr std::int32_t MessageInterval = 20;  // countdown start: one every 21 frames

// A colour of the ramp in 6-bit levels per component.
struct FireLevel {
  std::uint8_t red, green, blue;
};

// The heat-to-colour ramp, black through dim red, violet and blue to cyan
// and white.
extern const std::array<FireLevel, 256> FireColours;

extern const char* const Messages[MessageCount];

// All in static storage: the set-up rewrites every part, and nothing is
// allocated, so there is nothing to release.
struct FireState {
  // Heat values 0..255, row after row; rows 52 and 53 take the random seed.
  std::int32_t buffer[FireCells] = {};
  // Palette index of each heat, matched at set-up.
  std::uint8_t ramp[256] = {};
  std::int32_t messageX[MessageCount] = {};  // fire column where each message starts
  std::int32_t messageIndex = 0;             // the next message
  std::int32_t messageCountdown = 0;         // frames until it is stamped
};
extern FireState Fire;

// Every cell of rows 0..51 from the three cells below it and the one two
// rows below, less the cooling, over four; one forward pass in place.
void SpreadFire();

// Fresh random heat in the two source rows.
void SeedFire();

// Counts down to the next message and stamps it when the count runs out.
void BurnMessages();

// Writes full heat wherever the current font's glyphs of text have ink.
void StampText(std::int32_t x, std::int32_t row, const char* text);

void FireSetup();
void FireDraw(HDC dc);
