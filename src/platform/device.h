// The emulated handheld as a host or a test sees it.
//
// A Device is one handheld: screen and video memory, palette, windows and
// message queues, GDI objects, clock and threads, wave output, file store,
// local heap and resources. While a Device exists, the calls of wince.h work
// on it; only one Device may exist at a time in a process.
//
// Use from a unit test (real-time clock, calls made from the test's thread):
//
//   platform::DeviceConfig config;          // 640x240, 8 bpp, real time
//   platform::Device device{config};
//   HDC screen = GetDC(nullptr);            // ... any call of wince.h
//
// Use from a host (src/host/run/boot.cpp):
//
//   config.host = &myHost;                  // frames, sound, input
//   config.clock = platform::Clock::Virtual;
//   platform::Device device{config};
//   int exitCode = device.Run(&WinMain);    // on the thread that made it
//
// The thread that constructs the Device becomes the device's "main" thread.
// Run calls the entry point on it and returns when the entry point returns;
// the other device threads are then abandoned (they end at their next
// platform call, as the process would end them) and joined by ~Device.
//
// Host callbacks (ShowFrame, TakeInput, PlaySound, ShowMessage, SetIcon,
// SetTitle, Raise) are made by the device while it may hold its own lock:
// a host must not call back into wince.h or the Device from inside them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "files/unfinished_slots.h"
#include "platform/host.h"
#include "platform/resource_table.h"
#include "platform/wince.h"

namespace platform {

enum class Clock {
  Real,     // device time is host time; device threads run in parallel
  Virtual,  // one device thread at a time; time jumps to the next wake-up
};

// The trace's form: JSON lines, or a timeline of trace events (Chrome's
// JSON object format, which Perfetto and chrome://tracing open).
enum class TraceForm { Lines, Timeline };

// Where video memory lies in the address space of the process.
inline constexpr std::uintptr_t kVideoHidden = 0;  // GDI output only
inline constexpr std::uintptr_t kVideoAtCandidate = 0x08130000;
inline constexpr std::uintptr_t kVideoForcingOwnPalette = 0x08180000;
inline constexpr std::uintptr_t kVideoFoundByScan = 0x0A1F0000;

// The clock of the handheld's CPU that the emulator models by default: the
// 640x240 handhelds had 75 to 200 MHz MIPS or SH-3 processors.
inline constexpr std::uint32_t kHandheldCpuMhz = 133;

// The screen of the 640x240 handhelds the program was made for.
inline constexpr int kHandheldScreenWidth = 640;
inline constexpr int kHandheldScreenHeight = 240;

struct DeviceConfig {
  int depth = 8;  // bits per pixel of the screen: 2, 4, 8 or 16
  int width = kHandheldScreenWidth;
  int height = kHandheldScreenHeight;
  // Video memory is mapped at exactly this address (page aligned) and shows
  // in the memory map that IsBadReadPtr/IsBadWritePtr answer from; with
  // kVideoHidden it lies wherever the host puts it and no probe finds it.
  std::uintptr_t videoAddress = kVideoHidden;
  // A second address at which the same video memory also answers, as on
  // boards that decode it twice; 0: none. Only with a fixed videoAddress.
  std::uintptr_t videoMirrorAddress = 0;
  bool sound = true;  // false: waveOutOpen fails
  Clock clock = Clock::Real;
  std::uint32_t seed = 1;  // Random's sequence
  // Host folder that holds the device's files (device "\windows\X" is
  // "<storage>/windows/X"); empty: CreateFileW refuses every path and no
  // other process can find this device's windows.
  std::string storage;
  // Other emulator processes may share the storage folder and find this
  // device's windows; false for a device that is alone by nature, as a
  // browser page's is.
  bool shareStorage = true;
  long failAlloc = 0;  // the N-th LocalAlloc (1-based) fails; 0: none fails
  // Trace of platform calls and delivered messages, in traceForm, into
  // traceStream when given.
  std::ostream* traceStream = nullptr;
  TraceForm traceForm = TraceForm::Lines;
  // Resources; when entries is null the table of SetResourceTable is used.
  ResourceTable resources{nullptr, 0};
  Host* host = nullptr;  // may be null: frames and sound go nowhere
  bool taskBar = true;   // the shell's task bar window "HHTaskBar" exists
  // The pace: the clock of the device's CPU in MHz, at which the program's
  // own work, and GDI's writes to the screen, are paid for in device time
  // (pace.h); 0: that work is free.
  std::uint32_t cpuMhz = 0;
};

using EntryPoint = int (*)(HINSTANCE, HINSTANCE, LPWSTR, int);

// Whether a device on this storage folder runs now in another process of
// this user, which a new device there would hand its windows' requests to.
bool HandheldRunsElsewhere(const std::string& storage);

enum class OtherHandheld {
  None,     // no other process has this storage folder
  Running,  // a process of this user has it and takes requests
  Silent,   // a process has it but did not take a connection in time
};
OtherHandheld HandheldElsewhere(const std::string& storage);

// HandheldElsewhere, and when no other process answers, why this device
// could not be sure to be the only one (a lock file that is a folder or
// held by another process, something not a socket at the socket's place,
// a folder it may not write in); problem is empty when it could.
struct HandheldCheck {
  OtherHandheld other = OtherHandheld::None;
  std::string problem;
};
HandheldCheck CheckHandheldElsewhere(const std::string& storage);

// Safe in a signal handler, for ending at once: removes the copies that the
// device's files opened for writing are written into ("NAME.partPID-N"),
// so that the files keep what they held.
files::Removal RemoveUnfinishedCopies();

class Device {
 public:
  explicit Device(const DeviceConfig& config);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Runs the entry point on the "main" thread (the caller, which must be
  // the thread that made the Device) and returns its exit code.
  int Run(EntryPoint entry);

  // Device milliseconds since the device started.
  std::uint32_t NowMs() const;

  // The screen's video memory as the program would see it: rows top-down,
  // no padding, config.depth bits per pixel.
  std::vector<std::uint8_t> ScreenBytes() const;
  // The screen as shown: 0x00RRGGBB, top row first.
  std::vector<std::uint32_t> ScreenRgb() const;
  // Address of video memory in this process (wherever it was placed).
  std::uint8_t* VideoMemory() const;

  // The system palette entry i as the screen shows it (8 bpp screens).
  PALETTEENTRY SystemPaletteEntry(int index) const;
  bool TaskBarVisible() const;
  // Whether the program asked the handheld of another process on this
  // storage folder to show its window, and that one did.
  bool RaisedElsewhere() const;

  // Host events as if the host had delivered them at the next refresh.
  void Inject(const HostEvent& event);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
