// Included last by every source of the program (src/shell, graphics, assets,
// sound, demo): the program talks to the handheld only through wince.h, so
// the host's own I/O and threading names are poisoned here.
#pragma once

#include "platform/wince.h"

#pragma GCC poison printf fprintf puts fopen fclose fread fwrite
#pragma GCC poison malloc calloc realloc free
#pragma GCC poison pthread_create usleep nanosleep
#pragma GCC poison SDL_Init
