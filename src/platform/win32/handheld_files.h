// Where the handheld's files are kept on the desktop.
#pragma once

#include <string>

#include "platform/wince.h"

// The desktop's path for a path of the handheld. The handheld's \windows
// folder, where programs keep what they remember, becomes the user's own
// %LOCALAPPDATA%\DoZeze, made when it is missing (an unset or relative
// LOCALAPPDATA gives way to the system's known folder, then to APPDATA; with
// none of them the path is empty, and no file opens); every other path is
// the desktop's as it stands.
std::wstring DesktopFilePath(LPCWSTR handheldPath);
