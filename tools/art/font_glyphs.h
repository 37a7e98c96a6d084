// Our bitmap font: a bold sans drawn pixel by pixel for a 14 x 16 cell with
// an advance of 13, so that a glyph never uses the cell's last column.
#pragma once

namespace art {

constexpr int kCellWidth = 14;
constexpr int kCellHeight = 16;
constexpr int kAdvance = 13;

// Glyphs are drawn 10 pixels wide from this column of the cell, and from this
// row down to the bottom of the cell (the rows above stay empty).
constexpr int kGlyphLeft = 1;
constexpr int kGlyphTop = 2;
constexpr int kGlyphWidth = 10;
constexpr int kGlyphRows = 14;

// True where the glyph of a printable code (32..126) has ink; x and y are
// cell coordinates. Other codes and positions outside the drawn area are
// empty.
bool GlyphInk(int code, int x, int y);

}  // namespace art
