// Every picture of the program, each made by its own deterministic painter.
#pragma once

#include "indexed_image.h"

namespace art {

// Index of the device colour that marks transparent sprite pixels: a magenta
// that none of the sprites uses.
constexpr int kSpriteKey = 0xE3;

IndexedImage MakeGlyphSheet();        // 1: the font's glyphs, 224 x 129
IndexedImage MakeWipeMask();          // 100: the wipe's dither mask, 80 x 240
IndexedImage MakeIntroPicture();      // 1000: title picture
IndexedImage MakeMeadowPicture();     // 1001: behind the bees and cans, 89 colours
IndexedImage MakeCircuitPicture();    // 1002: under the lens, 36 colours
IndexedImage MakeDesertPicture();     // 1003: behind the turning solid, 47 colours
IndexedImage MakeNebulaPicture();     // 1004: behind the planet, 126 colours
IndexedImage MakeFireplacePicture();  // 1005: around the fire, 52 colours
IndexedImage MakeTunnelPicture();     // 1006: behind the ball cloud, 76 colours
IndexedImage MakeBeeStrip();          // 2000: 4 cells of 40 x 42
IndexedImage MakeCanStrip();          // 2001: 24 cells of 30 x 30
IndexedImage MakePlanetTexture();     // 2002: 200 x 200, wraps every 190 columns
IndexedImage MakeBallSprite();        // 2003: 13 x 13

}  // namespace art
