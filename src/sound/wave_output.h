// The wave-output device: 8000 Hz unsigned 8-bit mono through one 1024-sample
// buffer that the driver's callback mixes and writes again each time it comes
// back; paused and resumed with the window's activation.
#pragma once

#include <cstdint>

#include "platform/wince.h"
#include "sound/shared_word.h"

inline constexpr DWORD WAVE_BUFFER_SAMPLES = 1024;
// The header followed directly by its samples: 1056 bytes with the
// handheld's 32-byte header, more with a wider host one.
inline constexpr UINT WAVE_BLOCK_BYTES = sizeof(WAVEHDR) + WAVE_BUFFER_SAMPLES;
inline constexpr DWORD SOUND_CLOSE_WAIT_MS = 200;  // outlasts the 128 ms buffer in flight
// After that wait, how often and how long a close looks again for a buffer
// that is late (a slow refill, a stalled driver) before it gives up on it.
inline constexpr DWORD SOUND_RETURN_POLL_MS = 10;
inline constexpr DWORD SOUND_RETURN_WAIT_MS = 2000;

// The wave output's state: set up and torn down on the main thread, read
// by the callback's refill on the wave thread.
struct WaveState {
  SharedWord<HWAVEOUT> device;  // the open device, or none
  WAVEFORMATEX format = {};
  WAVEHDR* block = nullptr;  // the one header, its samples right after it
  // While 1, a buffer that comes back is unprepared instead of refilled.
  SharedWord<std::int32_t> soundStopped;
  // 1 once SoundOpen has opened the device and written its first buffer.
  std::int32_t soundEverOpened = 0;
  // 1 from the moment a fill starts until the callback that got the buffer
  // back has let go of it without writing it again: while set, the driver
  // or the callback may still touch the block (and the mix what it reads),
  // so the device is not closed under them and nothing of theirs is freed.
  SharedWord<std::int32_t> bufferOut;
};
extern WaveState Wave;

// 0 when the device is open and playing, -1 otherwise.
int SoundOpen(HWND window, std::int32_t voices);
// 0 pauses (closes the device), anything else resumes (reopens it).
void SoundActivate(WPARAM activation);
// Stops, closes and frees everything; a buffer the driver never gave back
// is kept, with what the mix reads, rather than freed under it.
void SoundClose();
void WaveCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                  DWORD_PTR param2);
// Mixes the header's buffer and writes it: 1 when written, 0 when not.
int SoundFill(WAVEHDR* header);
