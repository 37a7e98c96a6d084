// The kinds of host a device can run under: a window, none at all, or a
// browser page.
#pragma once

namespace host {

enum class HostKind { Window, Headless, Page };

}  // namespace host
