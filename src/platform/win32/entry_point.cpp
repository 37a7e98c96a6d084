// The desktop's entry point hands over to the program's, with the same
// arguments; the command line is UTF-16 on both sides.
#include "platform/wince.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show) {
  return WinMain(instance, previous, reinterpret_cast<LPWSTR>(commandLine), show);
}
