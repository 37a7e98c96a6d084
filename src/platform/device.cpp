/*
 * Builds the device's state, installs it as the process's one device, and tears it down in a fixed
 * order, while hosts and tests read it through locked views. The constructor fills the
 * DeviceState, installs it, and only then starts the instance link and, with the real clock, the
 * refresh thread. The destructor abandons threads, stops and joins the refresh thread, joins
 * device threads, closes files, finishes the trace and removes the device. Every reader but
 * VideoMemory takes the device mutex.
 */
#include "platform/device.h"

#include <filesystem>
#include <stdexcept>

#include "platform/display/display.h"
#include "platform/files/file_store.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/stock_objects.h"
#include "platform/kernel/scheduler.h"
#include "platform/kernel/thread_turns.h"
#include "platform/resources/resource_store.h"
#include "platform/trace.h"
#include "platform/windows/instance_link.h"
#include "platform/windows/window_manager.h"

namespace platform {
namespace detail {
namespace {

// Holds no data: it exists so that the module's handle is a registered object of kind Module.
struct ModuleObject : DeviceObject {
  ModuleObject() : DeviceObject(ObjectKind::Module) {}
};

}  // namespace
}  // namespace detail

struct Device::Impl {
  detail::DeviceState state;
};

Device::Device(const DeviceConfig& config) : impl_(std::make_unique<Impl>()) {
  using namespace detail;
  DeviceState& s = impl_->state;
  s.config = config;
  s.kernel.realStart = std::chrono::steady_clock::now();
  s.kernel.randomState = config.seed;
  InitScreen(s);
  CreateStockObjects(s);
  s.resources.module = Adopt(s, std::make_unique<ModuleObject>());
  s.resources.table = config.resources.entries != nullptr ? config.resources : InstalledResources();
  if (!config.storage.empty()) {
    std::error_code error;
    // The error_code form means a folder that cannot be made is ignored here rather than thrown.
    std::filesystem::create_directories(std::filesystem::path(config.storage) / "windows", error);
  }
  if (config.traceStream != nullptr) {
    s.trace = MakeTraceWriter(config.traceForm, *config.traceStream);
  }
  RegisterMainThread(s);
  CreateSystemWindows(s);
  // A throwing constructor runs no destructor, so the screen made above is released here by hand.
  if (!InstallDevice(s)) {
    ReleaseScreen(s);
    throw std::logic_error("only one Device may exist at a time");
  }
  if (!config.storage.empty() && config.shareStorage)
    s.windows.link = std::make_unique<InstanceLink>(s);
  // Only the real clock gets a refresh thread; on the virtual clock refreshes run on the
  // scheduling path.
  if (config.clock == Clock::Real) s.display.thread = std::thread(DisplayLoop, &s);
}

Device::~Device() {
  using namespace detail;
  DeviceState& s = impl_->state;
  {
    std::unique_lock lock(s.mutex);
    // Run has usually abandoned the threads already; this covers a Device destroyed without Run
    // returning.
    if (!s.kernel.ending) AbandonThreads(s);
    // Set under the lock and then notified, so that each wait in DisplayLoop wakes, sees stop and
    // returns before the join below.
    s.display.stop = true;
    s.changed.notify_all();
  }
  if (s.display.thread.joinable()) s.display.thread.join();
  JoinThreads(s);
  s.windows.link.reset();
  CloseAllFiles(s);
  if (s.trace) {
    std::unique_lock lock(s.mutex);
    // NowUs reads device state, so the trace is finished under the lock with the final device
    // time.
    s.trace->Finish(NowUs(s));
  }
  RemoveDevice();
  ReleaseScreen(s);
}

int Device::Run(EntryPoint entry) {
  using namespace detail;
  DeviceState& s = impl_->state;
  if (CurrentThread() != s.kernel.mainThread) {
    Fail("Device::Run", "must be called on the thread that made the Device");
  }
  // Static, so the empty command line outlives the entry point's use of it.
  static WCHAR commandLine[1] = {0};
  int code = entry(ToHandleInstance(s), nullptr, commandLine, SW_SHOW);
  std::unique_lock lock(s.mutex);
  TraceLine(s, "exit").Num("code", code);
  AbandonThreads(s);
  return code;
}

std::uint32_t Device::NowMs() const {
  std::unique_lock lock(impl_->state.mutex);
  // Device microseconds over 1000, cut to 32 bits: the count wraps to 0 after 2^32 ms, about 49.7
  // days of device time.
  return static_cast<std::uint32_t>(detail::NowUs(impl_->state) / 1000);
}

std::vector<std::uint8_t> Device::ScreenBytes() const {
  std::unique_lock lock(impl_->state.mutex);
  const detail::Screen& screen = impl_->state.gdi.screen;
  return std::vector<std::uint8_t>(screen.memory, screen.memory + screen.bytes);
}

std::vector<std::uint32_t> Device::ScreenRgb() const {
  std::unique_lock lock(impl_->state.mutex);
  std::vector<std::uint32_t> rgb;
  detail::ScreenToRgb(impl_->state.gdi.screen, rgb);
  return rgb;
}

std::uint8_t* Device::VideoMemory() const {
  return impl_->state.gdi.screen.memory;
}

PALETTEENTRY Device::SystemPaletteEntry(int index) const {
  std::unique_lock lock(impl_->state.mutex);
  // The mask keeps any index inside the 256 entries: 256 reads entry 0 and -1 reads entry 255.
  return impl_->state.gdi.screen.systemPalette[static_cast<std::size_t>(index & 0xFF)];
}

bool Device::TaskBarVisible() const {
  std::unique_lock lock(impl_->state.mutex);
  return impl_->state.windows.taskBar != nullptr && impl_->state.windows.taskBar->visible;
}

bool Device::RaisedElsewhere() const {
  std::unique_lock lock(impl_->state.mutex);
  return impl_->state.windows.raisedElsewhere;
}

void Device::Inject(const HostEvent& event) {
  std::unique_lock lock(impl_->state.mutex);
  impl_->state.display.injected.push_back(event);
}

}  // namespace platform
