// Device time and device threads under the two clocks.
//
// The handheld has one CPU. The program's work is paid for in device time
// (pace.h), and a thread paying holds the CPU: the threads ready to run or
// paying share it by priority (lowest number first, then creation order).
//
// Real time: device time is host time since the device started and device
// threads are host threads whose code runs in parallel; their payments
// take turns on the one CPU. Virtual time: one device thread runs at a
// time; a thread gives way only inside a wait, and device time moves only
// while the CPU's holder pays or when every thread waits, jumping then to
// the earliest wake-up or display refresh.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/device_state.h"

namespace platform::detail {

// The system tick: GetTickCount counts device milliseconds.
inline constexpr std::uint64_t kTickUs = 1000;
DWORD TickAt(std::uint64_t nowUs);

// The LCD refreshes 60 times a second, at whole device milliseconds.
inline constexpr std::uint64_t kRefreshesPerSecond = 60;
std::uint64_t RefreshTimeUs(std::uint64_t refresh);
std::uint64_t RefreshIndexAt(std::uint64_t nowUs);

std::uint64_t NowUs(const DeviceState& state);

// The device thread making the call, or null for a host thread.
DeviceThread* CurrentThread();
const char* CurrentThreadName();

// Makes the calling host thread the device's "main" thread.
void RegisterMainThread(DeviceState& state);

// A new device thread running start(parameter); it waits for ResumeThread
// when suspended. Called with the lock held.
DeviceThread* StartThread(DeviceState& state, std::string name, int priority,
                          LPTHREAD_START_ROUTINE start, void* parameter, bool suspended);
void ResumeDeviceThread(DeviceState& state, DeviceThread* thread);

// Blocks the calling thread, with the lock held on entry and on return,
// until ready(arg) holds (when given) or device time reaches wakeAtUs.
// Returns whether ready(arg) held.
bool WaitUntil(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t wakeAtUs,
               bool (*ready)(void*) = nullptr, void* arg = nullptr);

// Makes the calling device thread spend `us` of the one CPU's time: while
// it pays it holds the CPU, which a ready thread of higher priority takes
// from it (the payment then resumes when that thread waits again). Lock
// held on entry and on return.
void PayCpu(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t us);

// Whether some thread is part-way through paying for work. A refresh waits
// for that, so that the display never shows a frame before its work is paid.
bool AnyPaying(const DeviceState& state);

// Tells waiting threads that the device's state changed.
void Notify(DeviceState& state);

// The entry point returned: every other device thread ends at its next
// platform call. Called with the lock held.
void AbandonThreads(DeviceState& state);

}  // namespace platform::detail
