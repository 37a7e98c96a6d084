// Where the device's message box stands on the screen while it is up.
#pragma once

#include <string>

#include "platform/device_state.h"

namespace platform::detail {

// The box for this text and caption: a caption bar, the text's lines and a
// row for its button, centred on the screen and no larger than it.
RECT MessageBoxArea(const Screen& screen, const std::u16string& text,
                    const std::u16string& caption);

}  // namespace platform::detail
