// A small program run twice on the virtual clock gives the same trace and
// the same screen, byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/device.h"

namespace {

// Written by SmallProgram and read by Painter on its own thread, which closes this window when it
// finishes drawing.
HWND gWindow;

// Draws 40 frames of 50 random pixels each, with a random pause after each frame. Every value
// comes from Random, so both the screen and the timing follow the device's seed and thread order.
DWORD Painter(void* parameter) {
  (void)parameter;
  HDC screen = GetDC(nullptr);
  for (int frame = 0; frame < 40; ++frame) {
    for (int i = 0; i < 50; ++i) {
      DWORD r = Random();
      // Coordinates come from different bits of one draw: for r = 0x12345678, x = 1656 % 640 = 376
      // and y = 298261 % 240 = 181.
      SetPixel(screen, static_cast<int>(r % 640), static_cast<int>((r >> 10) % 240),
               RGB(r >> 24, r >> 16, r >> 8));
    }
    // The pause of 1 to 20 ms moves the virtual clock forward and lets the program and wave
    // threads interleave with this one.
    Sleep(1 + Random() % 20);
  }
  ReleaseDC(nullptr, screen);
  // Proc hands WM_CLOSE to DefWindowProcW; the resulting WM_DESTROY posts quit code 0, which ends
  // SmallProgram's message loop.
  PostMessageW(gWindow, WM_CLOSE, 0, 0);
  // The thread never returns on its own; it sleeps until the device ends.
  for (;;) Sleep(1000);  // parked until the process ends
}

// On each WOM_DONE the returned buffer is refilled from Random and queued again, so the wave
// thread also draws from the shared sequence and the sound keeps looping. Other messages are
// ignored.
void WaveRefill(HWAVEOUT device, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
  if (message != WOM_DONE) return;
  auto* header = reinterpret_cast<WAVEHDR*>(param1);
  for (DWORD i = 0; i < header->dwBufferLength; ++i)
    header->lpData[i] = static_cast<char>(Random());
  waveOutWrite(device, header, WAVEHDR_DEVICE_SIZE);
}

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Entry point run by Device::Run: it makes the window, starts looping wave output, starts the
// painter at idle priority, then pumps messages until quit.
int SmallProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  WNDCLASSW c{};
  c.lpfnWndProc = Proc;
  c.hInstance = instance;
  c.lpszClassName = u"Small";
  RegisterClassW(&c);
  gWindow = CreateWindowExW(0, u"Small", u"Small", WS_VISIBLE, 0, 0, 640, 240, nullptr, nullptr,
                            instance, nullptr);
  // Both are static so the wave callback can still use them after this function returns.
  static char samples[256];
  static WAVEHDR header;
  // Reset on every call because RunOnce runs the program several times in one process, and a
  // header left from a previous run must not carry over.
  header = WAVEHDR{};
  header.lpData = samples;
  header.dwBufferLength = sizeof samples;
  // 8000 Hz, mono, 8-bit: the 256-byte buffer lasts 32 ms.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
  HWAVEOUT wave;
  // If the open fails the program still runs without sound, but the test's check for a "wave"
  // thread in the trace then fails.
  if (waveOutOpen(&wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(WaveRefill), 0,
                  CALLBACK_FUNCTION) == MMSYSERR_NOERROR) {
    waveOutPrepareHeader(wave, &header, WAVEHDR_DEVICE_SIZE);
    waveOutWrite(wave, &header, WAVEHDR_DEVICE_SIZE);
  }
  // Created suspended so its priority is already idle before it runs its first step.
  HANDLE painter = CreateThread(nullptr, 0, Painter, nullptr, CREATE_SUSPENDED, nullptr);
  SetThreadPriority(painter, THREAD_PRIORITY_IDLE);
  ResumeThread(painter);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) == 1) DispatchMessageW(&m);
  // PostQuitMessage(0) makes wParam 0, so a normal run returns 40, which the test checks.
  return static_cast<int>(m.wParam) + 40;
}

struct Outcome {
  int code;
  std::string trace;
  std::vector<std::uint8_t> screen;
};

// Each run gets a fresh device with the virtual clock, seed 99 and the given depth, and its trace
// is captured into a string.
Outcome RunOnce(int depth) {
  std::ostringstream trace;
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  config.depth = depth;
  config.seed = 99;
  config.traceStream = &trace;
  platform::Device device{config};
  int code = device.Run(SmallProgram);
  return {code, trace.str(), device.ScreenBytes()};
}

TEST(VirtualDeterminism, SameTraceAndScreenTwice) {
  for (int depth : {4, 8}) {
    Outcome a = RunOnce(depth);
    Outcome b = RunOnce(depth);
    EXPECT_EQ(a.code, 40);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.screen, b.screen);
    // These three checks make sure the trace has entries from the painter thread, the wave thread
    // and message dispatch, so equal traces are not trivially empty.
    EXPECT_NE(a.trace.find("\"thread\":\"t1\""), std::string::npos);
    EXPECT_NE(a.trace.find("\"thread\":\"wave\""), std::string::npos);
    EXPECT_NE(a.trace.find("\"call\":\"msg\""), std::string::npos);
  }
}

// Calls made outside Run, on the test's own thread, are traced as thread "main"; "t" is in
// microseconds.
TEST(Trace, LinesCarryTimeThreadCallAndArguments) {
  std::ostringstream trace;
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  config.traceStream = &trace;
  platform::Device device{config};
  Sleep(20);
  HDC dc = GetDC(nullptr);
  ReleaseDC(nullptr, dc);
  std::string text = trace.str();
  EXPECT_NE(text.find("{\"t\":0,\"thread\":\"main\",\"call\":\"Sleep\",\"ms\":20}"),
            std::string::npos)
      << text;
  // After Sleep(20) the virtual clock reads 20 ms, which appears as 20000.
  EXPECT_NE(text.find("{\"t\":20000,\"thread\":\"main\",\"call\":\"GetDC\",\"hwnd\":\"screen\""),
            std::string::npos)
      << text;
}

constexpr DWORD kPartMs = 20;
constexpr DWORD kParkedMs = 1000000;  // longer than the program lasts

// Sleeps past the end of SleepAndLeave, so its Sleep is still open when the device ends.
DWORD Parked(void*) {
  Sleep(kParkedMs);
  return 0;
}

// Starts Parked as thread t1, sleeps 20 ms on main, then returns, leaving t1 mid-sleep.
int SleepAndLeave(HINSTANCE, HINSTANCE, LPWSTR, int) {
  CreateThread(nullptr, 0, Parked, nullptr, 0, nullptr);
  Sleep(kPartMs);
  return 0;
}

// The timeline is whole once the device ends: a sleep lasts until its
// wake-up, and one the device's end cut short (its thread abandoned) ends
// with the device.
TEST(Trace, TimelineEndsWhatTheDeviceLeftOpen) {
  std::ostringstream trace;
  platform::DeviceConfig config;
  config.clock = platform::Clock::Virtual;
  config.traceStream = &trace;
  config.traceForm = platform::TraceForm::Timeline;
  {
    // The device lives inside this block so it is destroyed, and the timeline closed, before the
    // trace is parsed.
    platform::Device device{config};
    device.Run(SleepAndLeave);
  }
  // The non-throwing parse marks bad JSON as discarded rather than throwing, so the assertion
  // below can print the text.
  const nlohmann::json timeline = nlohmann::json::parse(trace.str(), nullptr, false);
  ASSERT_FALSE(timeline.is_discarded()) << trace.str();
  std::map<std::string, int> tids;
  std::map<int, std::vector<long long>> sleeps;  // each track's Sleep slices: start, end, ...
  long long endUs = -1;
  for (const nlohmann::json& e : timeline.at("traceEvents")) {
    const std::string phase = e.at("ph");
    const int tid = e.at("tid");
    if (phase == "M" && e.at("name") == "thread_name") tids[e.at("args").at("name")] = tid;
    if (phase == "B" && e.at("name") == "Sleep") sleeps[tid].push_back(e.at("ts"));
    // Every end event on a track is appended, whatever its name, so any other closed slice on
    // these tracks would fail the comparisons below.
    if (phase == "E") sleeps[tid].push_back(e.at("ts"));
    if (phase == "i" && e.at("name") == "end") endUs = e.at("ts");
  }
  ASSERT_TRUE(tids.count("main") && tids.count("t1")) << trace.str();
  EXPECT_EQ(sleeps[tids["main"]], (std::vector<long long>{0, kPartMs * 1000}));
  // t1's sleep ends at the device's end instant, which the next line pins to 20000 µs, when main's
  // 20 ms sleep ended.
  EXPECT_EQ(sleeps[tids["t1"]], (std::vector<long long>{0, endUs}));
  EXPECT_EQ(endUs, kPartMs * 1000);
}

}  // namespace
