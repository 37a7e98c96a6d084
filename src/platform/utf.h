// The device speaks UTF-16; traces, host paths, the instance link, the
// host's terminal and SDL speak UTF-8. The one pair of converters.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A high surrogate followed by a low one is one character. Any other
// surrogate becomes U+FFFD on its own, and the unit after it is kept.
std::string Utf8(std::u16string_view text);

// Characters past U+FFFF become surrogate pairs. A sequence cut short by the
// end of the text ends with what it had.
std::u16string Utf16(std::string_view text);

}  // namespace platform
