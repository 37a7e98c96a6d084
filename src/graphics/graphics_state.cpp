// The one GraphicsState of the program.
#include "graphics/graphics_state.h"

#include "platform/forbidden.h"

GraphicsState Graphics;
