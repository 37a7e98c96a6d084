// The window procedure on a handheld made in the test, in direct and in GDI
// output: every activation change, the first one (which comes while the
// window is still being created) included, comes back to the procedure as
// WM_APPREFRESH; the refresh restores palette and picture in direct output
// and does nothing in GDI output; a paint presents the whole screen; losing
// activation pauses the sound and regaining it resumes it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "platform/device.h"
#include "shell/window_procedure.h"
#include "sound/wave_output.h"
#include "words/app_words.h"

namespace {

constexpr UINT kSentinel = WM_USER + 77;  // posted by the test to its own queue
constexpr LPCWSTR kClass = u"DoZeze";

struct Handled {
  UINT message;
  WPARAM wParam;
  bool screenRestored;  // the whole screen showed the back buffer again afterwards
};

// What the procedure did, seen from a wrapper around it.
platform::Device* TheDevice = nullptr;
std::vector<std::uint8_t> GoodScreen;  // the back buffer as presented
std::vector<Handled> Log;

void ScrambleScreen() {
  std::uint8_t* video = TheDevice->VideoMemory();
  std::memset(video, 0xA5, GoodScreen.size());
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool presents = message == WM_APPREFRESH || message == WM_PAINT;
  if (presents) ScrambleScreen();
  const LRESULT result = MainWndProc(window, message, wParam, lParam);
  Log.push_back({message, wParam, presents && TheDevice->ScreenBytes() == GoodScreen});
  return result;
}

std::size_t CountOf(UINT message) {
  std::size_t count = 0;
  for (const Handled& h : Log) count += h.message == message;
  return count;
}

// Dispatches until a marker posted now comes back: everything already queued
// (a refresh the procedure posted, say) has been handled by then.
void PumpQueued() {
  PostMessageW(nullptr, kSentinel, 0, 0);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) == 1 && m.message != kSentinel) DispatchMessageW(&m);
}

// Waits for the device to deliver the next activation change, then handles
// what it queued.
void PumpActivation() {
  const std::size_t before = CountOf(WM_ACTIVATE);
  MSG m;
  while (CountOf(WM_ACTIVATE) == before && GetMessageW(&m, nullptr, 0, 0) == 1) {
    DispatchMessageW(&m);
  }
  PumpQueued();
}

// The main-thread calls that followed each delivery of a message to the
// procedure, up to the next delivery.
std::vector<std::string> CallsAfter(const std::string& trace, UINT message) {
  std::vector<std::string> groups;
  std::istringstream lines(trace);
  const std::string delivered = "\"call\":\"msg\"";
  const std::string wanted = "\"msg\":" + std::to_string(message) + ",";
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"thread\":\"main\"") == std::string::npos) continue;
    if (line.find(delivered) != std::string::npos) {
      inside = line.find(wanted) != std::string::npos;
      if (inside) groups.emplace_back();
      continue;
    }
    if (inside) groups.back() += line + "\n";
  }
  return groups;
}

struct Output {
  const char* name;
  std::uintptr_t videoAddress;
  bool refreshPresents;
};

void PrintTo(const Output& output, std::ostream* out) {
  *out << output.name;
}

class WindowProcedureTest : public ::testing::TestWithParam<Output> {
 protected:
  void SetUp() override {
    platform::DeviceConfig config;
    config.videoAddress = GetParam().videoAddress;
    config.traceStream = &trace_;
    device_ = std::make_unique<platform::Device>(config);
    TheDevice = device_.get();
    Log.clear();
    MainWindow = nullptr;
    Wave = WaveState{};
    AppActive.store(1);
    Graphics.screen = ScreenInfoRecord{};  // output detection fills in what it finds
    Graphics.screen.width = 640;
    Graphics.screen.height = 240;
    SetupGraphics(640, 240, nullptr);
    ASSERT_EQ(Graphics.screen.outputMode != OUTPUT_GDI, GetParam().refreshPresents);
    for (int x = 0; x < 640; ++x) FillBox(x, 0, 1, 240, (x * 7) & 0xFF);
    HDC screen = GetDC(nullptr);
    Present(screen, 0, 0, 640, 240);
    ReleaseDC(nullptr, screen);
    GoodScreen = device_->ScreenBytes();
    ASSERT_NE(GoodScreen, std::vector<std::uint8_t>(GoodScreen.size(), 0xA5));

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = kClass;
    ASSERT_NE(RegisterClassW(&windowClass), 0);
  }

  void TearDown() override {
    SoundClose();
    ShutdownGraphics();
    device_.reset();
    TheDevice = nullptr;
  }

  // As the entry point makes it: visible, so the first activation comes
  // from inside CreateWindowExW, before the handle is known.
  HWND CreateMainWindow() {
    MainWindow = CreateWindowExW(0, kClass, u"Do Zeze 1.3", 0x10000008, 0, 0, 640, 244, nullptr,
                                 nullptr, nullptr, nullptr);
    return MainWindow;
  }

  std::ostringstream trace_;
  std::unique_ptr<platform::Device> device_;
};

TEST_P(WindowProcedureTest, EveryActivationChangeComesBackAsTheRefresh) {
  HWND window = CreateMainWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(SoundOpen(window, 1), 0);
  PumpQueued();
  device_->Inject({platform::HostEvent::Kind::Focus, 0});
  PumpActivation();
  EXPECT_EQ(Wave.device.load(), nullptr) << "deactivation pauses the sound";
  EXPECT_EQ(Wave.soundStopped.load(), 1);
  device_->Inject({platform::HostEvent::Kind::Focus, 1});
  PumpActivation();
  EXPECT_NE(Wave.device.load(), nullptr) << "reactivation resumes it";

  std::vector<WPARAM> activations, refreshes;
  for (const Handled& h : Log) {
    if (h.message == WM_ACTIVATE) activations.push_back(h.wParam);
    if (h.message != WM_APPREFRESH) continue;
    refreshes.push_back(h.wParam);
    EXPECT_EQ(h.screenRestored, GetParam().refreshPresents) << "refresh " << h.wParam;
  }
  EXPECT_EQ(activations, (std::vector<WPARAM>{WA_ACTIVE, WA_INACTIVE, WA_ACTIVE}));
  EXPECT_EQ(refreshes, activations) << "one refresh per activation change, the first included";

  // Nonzero re-realises the palette before presenting, zero copies through
  // GDI; in GDI output the refresh makes no call at all.
  const std::vector<std::string> after = CallsAfter(trace_.str(), WM_APPREFRESH);
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const bool active = refreshes[i] != 0;
    const bool realised = after[i].find("\"RealizePalette\"") != std::string::npos &&
                          after[i].find("\"SelectPalette\"") != std::string::npos;
    const bool copied = after[i].find("\"BitBlt\"") != std::string::npos;
    if (!GetParam().refreshPresents) {
      EXPECT_EQ(after[i], "") << i;
      continue;
    }
    EXPECT_EQ(realised, active) << i;
    EXPECT_EQ(copied, !active) << i;
  }
}

TEST_P(WindowProcedureTest, PaintPresentsTheWholeScreen) {
  HWND window = CreateMainWindow();
  ASSERT_NE(window, nullptr);
  PumpQueued();
  MSG m;
  // The pending first paint, then one for a small corner of the window.
  for (int paint = 0; paint < 2; ++paint) {
    if (paint == 1) {
      RECT corner{600, 200, 610, 210};
      InvalidateRect(window, &corner, FALSE);
    }
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    ASSERT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageW(&m);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back().message, static_cast<UINT>(WM_PAINT));
    EXPECT_TRUE(Log.back().screenRestored) << "paint " << paint;
  }
  if (!GetParam().refreshPresents) {
    for (const std::string& calls : CallsAfter(trace_.str(), WM_PAINT)) {
      EXPECT_NE(calls.find("\"rect\":[0,0,640,240]"), std::string::npos) << calls;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, WindowProcedureTest,
                         ::testing::Values(Output{"Direct", platform::kVideoAtCandidate, true},
                                           Output{"Gdi", platform::kVideoHidden, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
