// Device time and device threads under the two clocks.
//
// Real time: device time is host time since the device started and device
// threads are host threads running in parallel. Virtual time: one device
// thread runs at a time; a thread gives way only inside a wait, the next is
// the ready thread of highest priority (lowest number), then of lowest
// creation order, and when none is ready device time jumps to the earliest
// wake-up or display refresh.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/device_state.h"

namespace platform::detail {

// Display refreshes happen at whole device milliseconds, 60 a second.
std::uint64_t RefreshTimeUs(std::uint64_t refresh);
std::uint64_t RefreshIndexAt(std::uint64_t nowUs);
DWORD TickAt(std::uint64_t nowUs);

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

// Tells waiting threads that the device's state changed.
void Notify(DeviceState& state);

// The entry point returned: every other device thread ends at its next
// platform call. Called with the lock held.
void AbandonThreads(DeviceState& state);

}  // namespace platform::detail
