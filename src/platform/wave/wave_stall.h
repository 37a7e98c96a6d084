// A test's hold on the wave driver: stalls the driver's thread, outside the
// device lock, where a slow refill or a late callback would, so that the
// program's close can be tried against them. Only tests set it, and only
// with the real clock (a stalled thread is invisible to the virtual one).
#pragma once

namespace platform {

enum class WaveStallPoint {
  BeforeCallback,  // a buffer is back; the program's callback is not yet called
  CallbackWrite,   // the callback has refilled the buffer and is writing it
};

using WaveStallHook = void (*)(WaveStallPoint point);

// Installs the hook (null: none); it runs on the driver's thread.
void SetWaveStallHook(WaveStallHook hook);

}  // namespace platform
