// The device model behind the calls of wince.h: every object a handle can
// point at, and the one record that holds the device's state. Internal to
// src/platform.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/device.h"
#include "platform/wince.h"
#include "platform/work_meter.h"

namespace platform::detail {

enum class ObjectKind { Window, Dc, Bitmap, Palette, Brush, Thread, File, Wave, Icon, Module };

}  // namespace platform::detail

// Every handle of wince.h points at one of these.
struct DeviceObject {
  explicit DeviceObject(platform::detail::ObjectKind k) : kind(k) {}
  virtual ~DeviceObject() = default;
  platform::detail::ObjectKind kind;
  int id = 0;  // small number in creation order, for traces
};

namespace platform::detail {

inline constexpr std::uint64_t kNever = ~std::uint64_t{0};

// Thrown inside a platform call of a device thread that the device has
// abandoned (the entry point returned); caught where the thread started.
struct ThreadAbandoned {};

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
  // Tick polling: the value last read and how often in a row.
  DWORD lastTick = 0xFFFFFFFF;
  int tickRepeats = 0;
  // The pace: the thread's work count at its last platform call, and the
  // work it has not yet paid for in device time, in hundredths of a cycle.
  WorkDone workMark;
  std::uint64_t cyclesOwed = 0;
};

struct WindowClass {
  std::u16string name;
  WNDPROC proc = nullptr;
  HICON icon = nullptr;
};

struct Window : DeviceObject {
  Window() : DeviceObject(ObjectKind::Window) {}
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;  // null: a system window the device draws itself
  DWORD style = 0;
  RECT rect{};
  bool visible = false;
  bool needsPaint = false;
  RECT update{};  // while needsPaint: what the next paint covers, client coordinates
  bool destroyed = false;
  bool remote = false;  // a window of another process sharing the storage
  DeviceThread* owner = nullptr;
  HICON smallIcon = nullptr;
};

struct Bitmap : DeviceObject {
  Bitmap() : DeviceObject(ObjectKind::Bitmap) {}
  int width = 0;
  int height = 0;
  int stride = 0;                    // bytes per row, a multiple of 4
  std::vector<std::uint8_t> pixels;  // bottom row first
  std::array<RGBQUAD, 256> colours{};
  int colourCount = 256;
  HDC selectedInto = nullptr;
  // Cached translation of colour indices to screen values.
  std::array<std::uint32_t, 256> screenMap{};
  std::uint64_t screenMapVersion = 0;  // 0: not computed
};

struct Palette : DeviceObject {
  Palette() : DeviceObject(ObjectKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Brush : DeviceObject {
  Brush() : DeviceObject(ObjectKind::Brush) {}
  COLORREF colour = 0;
  bool stock = false;
};

enum class DcKind { Screen, Window, Memory };

struct Dc : DeviceObject {
  Dc() : DeviceObject(ObjectKind::Dc) {}
  DcKind dcKind = DcKind::Memory;
  Window* window = nullptr;
  Bitmap* bitmap = nullptr;  // memory DC: the selected bitmap, if any
  Palette* palette = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  bool paintDc = false;
};

struct Icon : DeviceObject {
  Icon() : DeviceObject(ObjectKind::Icon) {}
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first
};

struct FileObject : DeviceObject {
  FileObject() : DeviceObject(ObjectKind::File) {}
  int fd = -1;
  std::string path;
  // Opened for writing: the copy that fd writes, which replaces path when
  // the handle is closed (empty: fd is path itself).
  std::string copy;
  bool writeFailed = false;  // a WriteFile failed: the copy is dropped
};

struct WaveDevice : DeviceObject {
  WaveDevice() : DeviceObject(ObjectKind::Wave) {}
  WAVEFORMATEX format{};
  WAVEOUTPROC callback = nullptr;
  DWORD_PTR instance = 0;
  std::deque<WAVEHDR*> queue;
  bool closing = false;
  std::uint64_t playedUntilUs = 0;  // device time at which the last buffer ends
  DeviceThread* driver = nullptr;
};

struct Region {
  std::uintptr_t begin;
  std::uintptr_t end;
};

struct Screen {
  int width = 0;  // from the device's configuration, at InitScreen
  int height = 0;
  int depth = 8;
  int rowBytes = 0;
  std::uint8_t* memory = nullptr;
  std::uint8_t* mirror = nullptr;  // the same pages at a second address, or none
  std::size_t bytes = 0;
  std::size_t mappedBytes = 0;
  bool fixedAddress = false;
  std::array<PALETTEENTRY, 256> systemPalette{};
  std::uint64_t paletteVersion = 1;  // changes whenever the system palette does
};

class TraceWriter;
class InstanceLink;

struct DeviceState {
  DeviceConfig config;
  mutable std::mutex mutex;
  std::condition_variable changed;  // real-time clock: any state change

  // Clock.
  std::chrono::steady_clock::time_point realStart;
  std::uint64_t virtualNowUs = 0;
  std::uint64_t refreshesDone = 0;  // refreshes that have taken place
  DeviceThread* running = nullptr;  // virtual clock: the thread that runs
  bool ending = false;
  DeviceThread* ender = nullptr;  // the thread whose entry point returned

  // Threads, in creation order.
  std::vector<std::unique_ptr<DeviceThread>> threads;
  int threadsCreated = 0;
  DeviceThread* mainThread = nullptr;

  // Objects that handles may point at, for validation.
  std::unordered_map<const DeviceObject*, std::unique_ptr<DeviceObject>> objects;
  int nextId = 1;

  // Windows.
  std::vector<WindowClass> classes;
  std::vector<Window*> windows;  // live windows in creation order
  Window* taskBar = nullptr;
  Window* active = nullptr;
  Window* focus = nullptr;

  // GDI.
  Screen screen;
  Brush* whiteBrush = nullptr;
  Brush* blackBrush = nullptr;
  Bitmap* stockBitmap = nullptr;      // what a new memory DC holds
  Palette* defaultPalette = nullptr;  // what a new DC holds

  // Kernel.
  std::uint64_t randomState = 0;
  long allocations = 0;

  // Resources.
  ResourceTable resources{nullptr, 0};
  DeviceObject* module = nullptr;  // what HINSTANCE points at

  // Input waiting for the next refresh (Device::Inject).
  std::vector<HostEvent> injected;
  std::vector<std::uint32_t> frameRgb;  // the screen as the host last got it

  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<InstanceLink> link;
  std::thread display;  // real-time clock: the refresh thread
  bool displayStop = false;
  bool refreshDue = false;  // real-time clock: a refresh waits for the CPU to settle
};

// The device that exists now; fails loudly when there is none.
DeviceState& State();
DeviceState* StateOrNull();

// Stops the process with a message naming the call: for a parameter
// combination the device does not emulate.
[[noreturn]] void Fail(const char* call, const char* why);

// Takes the device lock for a platform call. On a device thread that has
// been abandoned, throws ThreadAbandoned instead.
std::unique_lock<std::mutex> Enter(DeviceState& state);

// Registers an object so that handles to it validate; returns it.
template <typename T>
T* Adopt(DeviceState& state, std::unique_ptr<T> object) {
  T* raw = object.get();
  raw->id = state.nextId++;
  state.objects.emplace(raw, std::move(object));
  return raw;
}
// The object behind a handle, if it is live and of that kind.
DeviceObject* Lookup(DeviceState& state, const void* handle, ObjectKind kind);
void Destroy(DeviceState& state, DeviceObject* object);

template <typename T>
T* As(DeviceState& state, const void* handle, ObjectKind kind) {
  return static_cast<T*>(Lookup(state, handle, kind));
}

}  // namespace platform::detail
