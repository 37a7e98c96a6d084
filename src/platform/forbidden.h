// Included last by every source of the program (src/shell, graphics, assets,
// sound, demo): the program talks to the handheld only through wince.h, so
// the host's own names are poisoned here. What to use instead:
//
//   host output, files and streams    nothing is printed; files through CreateFileW,
//                                     ReadFile, WriteFile and CloseHandle
//   malloc, free, strdup, ...         LocalAlloc (LMEM_ZEROINIT) and LocalFree, which
//                                     the device counts and can make fail
//   threads, locks, host sleeps       CreateThread, Sleep; shared words are std::atomic,
//                                     and the program takes no locks
//   host clocks                       GetTickCount: device time, which the virtual
//                                     clock advances
//   host random numbers               Random: the device's seeded sequence
//   the host's window system          the window calls of wince.h
//
// new and delete cannot be poisoned (delete also ends "= delete"); the program
// uses neither, nor any standard container that allocates.
#pragma once

#include "platform/wince.h"

// Output, files and streams.
#pragma GCC poison printf fprintf puts fopen fclose fread fwrite
#pragma GCC poison cout cerr ifstream ofstream fstream
// The host's heap.
#pragma GCC poison malloc calloc realloc free aligned_alloc posix_memalign strdup
#pragma GCC poison make_unique make_shared
// The host's threads and waits.
#pragma GCC poison pthread_create pthread_join pthread_mutex_lock thrd_create
#pragma GCC poison jthread mutex condition_variable lock_guard unique_lock scoped_lock
#pragma GCC poison usleep nanosleep sleep_for sleep_until
// The host's clocks and random numbers.
#pragma GCC poison clock clock_gettime gettimeofday steady_clock system_clock
#pragma GCC poison high_resolution_clock
#pragma GCC poison rand srand random_device mt19937
// The host's window system.
#pragma GCC poison SDL_Init
