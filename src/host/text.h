// The device speaks UTF-16; the host's terminal and SDL speak UTF-8.
#pragma once

#include <string>

namespace host {

std::string Utf8(const std::u16string& text);

}  // namespace host
