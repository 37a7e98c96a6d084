// The palette of an 8-bit screen before a program realises its own: twenty
// fixed colours at both ends (black at 0, white at 255), a 6x6x6 colour cube
// and a grey ramp between them.
#pragma once

#include <array>

#include "platform/wince.h"

namespace platform::detail {

std::array<PALETTEENTRY, 256> DefaultSystemPalette();

}  // namespace platform::detail
