// The device's small system font for GDI text: 5x7 glyphs with two rows of
// descent in cells 6 pixels wide and 11 high; characters it lacks show as
// an empty box.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/device_state.h"

namespace platform::detail {

inline constexpr int kSystemFontAdvance = 6;
inline constexpr int kSystemFontHeight = 11;

// Whether the pixel (column, row) of the character's cell is ink.
bool GlyphInk(char16_t c, int column, int row);

// Draws text straight into the screen (clipped), ink only.
void DrawSystemText(Screen& screen, int x, int y, std::u16string_view text, std::uint32_t value);

}  // namespace platform::detail
