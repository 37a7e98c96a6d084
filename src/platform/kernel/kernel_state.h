// The kernel's objects and state: device threads with their message queues,
// the clock, the heap's count and Random's sequence.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/device_object.h"
#include "platform/kernel/work_meter.h"
#include "platform/wince.h"

namespace platform::detail {

struct Message {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct DeviceThread : DeviceObject {
  DeviceThread() : DeviceObject(ObjectKind::Thread) {}
  std::string name;  // "main", "t1", "t2", ..., "wave"
  int order = 0;     // fixed order among equal priorities
  int priority = THREAD_PRIORITY_NORMAL;
  bool suspended = false;
  bool finished = false;
  bool handleOpen = true;
  LPTHREAD_START_ROUTINE start = nullptr;
  void* parameter = nullptr;
  std::thread host;  // empty for the main thread
  // Waiting (virtual clock): until wakeAt or until ready() holds.
  bool waiting = false;
  std::uint64_t wakeAt = kNever;
  bool (*ready)(void*) = nullptr;
  void* readyArg = nullptr;
  std::condition_variable turn;  // virtual clock: signalled when it may run
  // The message queue of the windows this thread created.
  std::deque<Message> queue;
  bool quitPosted = false;
  int quitCode = 0;
  // Paying for work (scheduler.h): the CPU time still owed, and under the
  // real clock the time a sleep overran, credited to the next payment.
  bool paying = false;
  std::uint64_t workLeftUs = 0;
  std::uint64_t paidAheadUs = 0;
  std::uint64_t pricedUs = 0;  // all the work it was charged for, in device time
  // Tick polling: the value last read and how often in a row.
  DWORD lastTick = 0xFFFFFFFF;
  int tickRepeats = 0;
  // The pace: the thread's work count at its last platform call, and the
  // cycles it has not yet paid for in device time.
  WorkDone workMark;
  std::uint64_t cyclesOwed = 0;
};

struct KernelState {
  // Clock.
  std::chrono::steady_clock::time_point realStart;
  std::uint64_t virtualNowUs = 0;
  DeviceThread* running = nullptr;  // virtual clock: the thread that runs
  bool ending = false;
  DeviceThread* ender = nullptr;  // the thread whose entry point returned

  // Threads, in creation order.
  std::vector<std::unique_ptr<DeviceThread>> threads;
  int threadsCreated = 0;
  DeviceThread* mainThread = nullptr;

  // Heap and Random.
  std::uint64_t randomState = 0;
  long allocations = 0;
};

}  // namespace platform::detail
