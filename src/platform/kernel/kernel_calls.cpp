// Time, randomness, the local heap, threads, handles and memory probing.
#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include "platform/device_state.h"
#include "platform/handles.h"
#include "platform/kernel/pace_prices.h"
#include "platform/kernel/scheduler.h"
#include "platform/kernel/work_meter.h"
#include "platform/trace.h"

using namespace platform::detail;

namespace {
constexpr const char* kSleep = "Sleep";  // the stretch from the call to the wake-up
}  // namespace

// The wake-up time is fixed before anything else. Under the virtual clock even Sleep(0) goes
// through WaitUntil, so a ready thread that outranks this one (higher priority, or equal priority
// and earlier creation) runs first.
void Sleep(DWORD milliseconds) {
  DeviceState& s = State();
  auto lock = Enter(s);
  std::uint64_t wake = NowUs(s) + std::uint64_t{milliseconds} * 1000;
  if (milliseconds == 0 && s.config.clock == platform::Clock::Real) {
    TraceLine(s, "Sleep").Num("ms", milliseconds);
    lock.unlock();
    std::this_thread::yield();
    return;
  }
  TraceLine(s, "Sleep").Num("ms", milliseconds).Opens(kSleep);
  WaitUntil(s, lock, wake);
  TraceEnd(s, kSleep);
}

DWORD GetTickCount() {
  DeviceState& s = State();
  auto lock = Enter(s);
  DWORD tick = TickAt(NowUs(s));
  DeviceThread* self = CurrentThread();
  // Host threads keep no polling record and just get the tick.
  if (self == nullptr) return tick;
  // A thread that keeps reading the same tick is moved on to the next one
  // instead of spinning; two reads of one value in a row stay free.
  if (tick == self->lastTick && ++self->tickRepeats >= 2) {
    // With lastTick 5 and tickRepeats 1, a third read of 5 raises the count to 2. It then waits
    // until the start of the next tick, (now / kTickUs + 1) * kTickUs, and returns 6 with the
    // count reset.
    WaitUntil(s, lock, (NowUs(s) / kTickUs + 1) * kTickUs);
    tick = TickAt(NowUs(s));
  }
  if (tick != self->lastTick) {
    self->lastTick = tick;
    self->tickRepeats = 0;
  }
  return tick;
}

DWORD Random() {
  DeviceState& s = State();
  auto lock = Enter(s);
  // splitmix64: a fixed seed gives a fixed sequence.
  std::uint64_t z = (s.kernel.randomState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  TraceLine(s, "Random");
  return static_cast<DWORD>(z >> 32);
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  DeviceState& s = State();
  auto lock = Enter(s);
  if ((flags & ~LMEM_ZEROINIT) != 0) Fail("LocalAlloc", "only LMEM_FIXED and LMEM_ZEROINIT");
  long number = ++s.kernel.allocations;
  // Every call is counted, failed ones included. With failAlloc 3 only the third call returns
  // null, and 0 turns this off.
  bool fail = s.config.failAlloc > 0 && number == s.config.failAlloc;
  TraceLine(s, "LocalAlloc").Num("bytes", bytes).Num("n", number).Num("failed", fail ? 1 : 0);
  if (fail) return nullptr;
  // A zero-byte request still gets its own one-byte block.
  std::size_t size = bytes == 0 ? 1 : bytes;
  return (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
}

HLOCAL LocalFree(HLOCAL block) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "LocalFree");
  std::free(block);
  return nullptr;
}

HANDLE CreateThread(SECURITY_ATTRIBUTES* security, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId) {
  (void)security, (void)stackSize;
  DeviceState& s = State();
  auto lock = Enter(s);
  if (start == nullptr) return nullptr;
  if ((flags & ~CREATE_SUSPENDED) != 0) Fail("CreateThread", "only CREATE_SUSPENDED");
  // Security and stack size are ignored. Threads are named t1, t2, ... in creation order, and the
  // id and handle both come from the new thread object.
  std::string name = "t" + std::to_string(++s.kernel.threadsCreated);
  TraceLine(s, "CreateThread")
      .Str("name", name)
      .Num("suspended", (flags & CREATE_SUSPENDED) ? 1 : 0);
  DeviceThread* t = StartThread(s, name, THREAD_PRIORITY_NORMAL, start, parameter,
                                (flags & CREATE_SUSPENDED) != 0);
  if (threadId != nullptr) *threadId = static_cast<DWORD>(t->id);
  return ToHandle<HANDLE>(t);
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "SetThreadPriority").Num("priority", priority);
  auto* t = As<DeviceThread>(s, thread, ObjectKind::Thread);
  // Lower numbers rank higher in the scheduler, 0 highest. Finished threads and values outside
  // 0..7 are refused.
  if (t == nullptr || t->finished || priority < 0 || priority > 7) return FALSE;
  t->priority = priority;
  return TRUE;
}

DWORD ResumeThread(HANDLE thread) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "ResumeThread");
  auto* t = As<DeviceThread>(s, thread, ObjectKind::Thread);
  if (t == nullptr) return 0xFFFFFFFF;
  // Suspension is a flag rather than a count, so the previous count reported is 0 or 1.
  DWORD previous = t->suspended ? 1 : 0;
  ResumeDeviceThread(s, t);
  return previous;
}

namespace {

bool InsideVideo(const std::uint8_t* view, std::size_t bytes, std::uintptr_t address,
                 std::uintptr_t size) {
  if (view == nullptr) return false;
  std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(view);
  std::uintptr_t end = begin + bytes;
  if (address < begin || address > end) return false;
  // Comparing against end - address keeps address + size from overflowing. With 100 bytes, address
  // at begin + 90 fits size 10 but not 11.
  return size <= end - address;
}

// Whether [address, address + size) lies in memory the device has mapped:
// video memory, where the config fixed its address, and its mirror.
bool InMemoryMap(const DeviceState& state, std::uintptr_t address, std::uintptr_t size) {
  const Screen& s = state.gdi.screen;
  if (!s.fixedAddress) return false;
  return InsideVideo(s.memory, s.bytes, address, size) ||
         InsideVideo(s.mirror, s.bytes, address, size);
}

}  // namespace

BOOL IsBadReadPtr(const void* address, UINT_PTR size) {
  DeviceState& s = State();
  auto lock = Enter(s);
  // An empty range is good and costs nothing.
  if (size == 0) return FALSE;
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  const bool mapped = InMemoryMap(s, start, size);
  // The walk stops at the first page that is not there.
  const std::uintptr_t pages = mapped ? (size - 1) / kMemoryMapPageBytes + 1 : 1;
  // The cycles are only counted here and are paid at the next platform call. A mapped 4097-byte
  // range spans two pages by its size and counts 40 cycles.
  CountSystemCycles(pages * kMemoryMapCyclesPerPage);
  return mapped ? FALSE : TRUE;
}

BOOL IsBadWritePtr(void* address, UINT_PTR size) {
  return IsBadReadPtr(address, size);
}
