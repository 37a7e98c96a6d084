// The system's own record of the user's folders, asked apart from the
// program's declarations (platform/wince.h renames the desktop's wide
// strings, which the shell's headers use).
#pragma once

#include <string>

// The user's folder for a program's own local files (FOLDERID_LocalAppData),
// made when missing; empty when the system has none.
std::wstring KnownLocalFolder();
