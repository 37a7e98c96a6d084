// Pictures from the program's resources as surfaces whose pixels are
// already palette indices: a plain bitmap of the id when there is one, else
// the "LZBITMAP" resource, an LZHUF-packed 8-bit BMP file.
#pragma once

#include <cstdint>

#include "graphics/surface.h"
#include "platform/wince.h"

// A new surface of the picture with key NoKey, or null when there is no such
// picture or it is not one this loader takes (nothing is left allocated).
// The caller frees it with FreeSurface.
Surface* LoadPicture(HINSTANCE instance, int id);

// LoadPicture, then the value of pixel (x, y) (y = 0 the top row) becomes
// the surface's colour key.
Surface* LoadKeyedPicture(HINSTANCE instance, int id, std::int32_t x, std::int32_t y);
