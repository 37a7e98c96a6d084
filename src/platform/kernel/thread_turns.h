// How device threads take turns, in one of two forms chosen at build time:
// host threads that pass the turn over condition variables
// (native/host_threads.cpp), or fibers on the one thread of a browser page
// (browser/fibers.cpp). The scheduler decides who runs; these carry it out.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/device_state.h"

namespace platform::detail {

// The body of every device thread but "main": waits for its first turn,
// runs the start routine, ends. Defined by the scheduler.
void RunDeviceThread(DeviceState& state, DeviceThread* thread);

// The device thread now running on this host thread or fiber.
void SetCurrentThread(DeviceThread* thread);

// Whether the device has abandoned this thread (the entry point returned).
bool IsAbandoned(const DeviceState& state, const DeviceThread* thread);

// Gives a new device thread somewhere to run RunDeviceThread. Lock held.
void LaunchThread(DeviceState& state, DeviceThread* thread);

// A new thread waits here, lock held, until the scheduler first picks it
// (virtual clock) or until it is resumed (real clock); throws
// ThreadAbandoned when the device abandons it first.
void WaitForFirstTurn(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self);

// Virtual clock: state.kernel.running is now `next`; returns once `self` is
// running again or has been abandoned. A finished `self` gives its turn
// away for good.
void HandOver(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self,
              DeviceThread* next);

// Virtual clock: every thread waits and device time is about to move to
// nextUs. Fibers give the page its thread back here while nextUs lies
// beyond the time the page has allowed; host threads go straight on.
void BeforeTimeMoves(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t nextUs);

// After the entry point returned: waits until every other device thread has
// ended. Called without the lock.
void JoinThreads(DeviceState& state);

}  // namespace platform::detail
