// Windows and messages: creation order, painting, destruction, quitting,
// host input, the task bar.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device.h"
#include "recording_host.h"

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> gSeen;
RECT gPainted{};  // what the last paint covered

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.push_back({message, wParam, lParam});
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    gPainted = paint.rcPaint;
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(7);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class WindowsAndMessages : public ::testing::Test {
 protected:
  WindowsAndMessages() {
    gSeen.clear();
    config_.clock = platform::Clock::Virtual;
    config_.host = &host_;
    device_ = std::make_unique<platform::Device>(config_);
    WNDCLASSW c{};
    c.lpfnWndProc = RecordingProc;
    c.lpszClassName = u"Probe";
    EXPECT_NE(RegisterClassW(&c), 0);
  }
  HWND MakeWindow(DWORD style) {
    return CreateWindowExW(0, u"Probe", u"Probe 1", style, 0, 0, 640, 244, nullptr, nullptr,
                           nullptr, nullptr);
  }
  // Takes and dispatches one message; returns it.
  MSG Pump() {
    MSG m{};
    int got = GetMessageW(&m, nullptr, 0, 0);
    if (got > 0) DispatchMessageW(&m);
    return m;
  }

  test::RecordingHost host_;
  platform::DeviceConfig config_;
  std::unique_ptr<platform::Device> device_;
};

TEST_F(WindowsAndMessages, VisibleWindowIsActivatedDuringCreation) {
  HWND w = MakeWindow(WS_VISIBLE | 8);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(IsWindow(w), 1);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].message, WM_CREATE);
  EXPECT_EQ(gSeen[1].message, WM_ACTIVATE);
  EXPECT_EQ(gSeen[1].wParam, WA_ACTIVE);
}

TEST_F(WindowsAndMessages, HiddenWindowIsNotActivated) {
  ASSERT_NE(MakeWindow(0), nullptr);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].message, WM_CREATE);
}

TEST_F(WindowsAndMessages, PaintComesOnlyWhenTheQueueIsEmpty) {
  HWND w = MakeWindow(WS_VISIBLE);
  UpdateWindow(w);  // the first paint, sent at once
  EXPECT_EQ(gSeen.back().message, WM_PAINT);
  InvalidateRect(w, nullptr, FALSE);
  PostMessageW(w, WM_USER + 1, 5, 0);
  PostMessageW(w, WM_USER + 2, 6, 0);
  EXPECT_EQ(Pump().message, WM_USER + 1);
  EXPECT_EQ(Pump().message, WM_USER + 2);
  EXPECT_EQ(Pump().message, WM_PAINT);
  // Painted: nothing more is pending, so a posted message comes next.
  PostMessageW(w, WM_USER + 3, 0, 0);
  EXPECT_EQ(Pump().message, WM_USER + 3);
}

TEST_F(WindowsAndMessages, DestroySendsDestroyAndQuitEndsTheLoop) {
  HWND w = MakeWindow(WS_VISIBLE);
  UpdateWindow(w);
  gSeen.clear();
  EXPECT_TRUE(DestroyWindow(w));
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].message, WM_DESTROY);
  EXPECT_EQ(IsWindow(w), 0);
  MSG m{};
  EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(WindowsAndMessages, HostInputBecomesMessagesAtTheNextRefresh) {
  HWND w = MakeWindow(WS_VISIBLE);
  UpdateWindow(w);
  using K = platform::HostEvent::Kind;
  host_.script = {{30, {K::KeyDown, 27}}, {30, {K::KeyUp, 27}}, {60, {K::Tap, 100, 50}},
                  {90, {K::Focus, 0}},    {120, {K::Focus, 1}}, {150, {K::Close}}};
  struct Want {
    UINT message;
    WPARAM wParam;
    std::uint32_t atMs;
  };
  const Want wants[] = {{WM_KEYDOWN, 27, 33},
                        {WM_KEYUP, 27, 33},
                        {WM_LBUTTONDOWN, 1, 66},
                        {WM_LBUTTONUP, 0, 66},
                        {WM_ACTIVATE, WA_INACTIVE, 100},
                        {WM_ACTIVATE, WA_ACTIVE, 133},
                        {WM_CLOSE, 0, 150}};
  for (const Want& want : wants) {
    MSG m = Pump();
    EXPECT_EQ(m.message, want.message);
    EXPECT_EQ(m.wParam, want.wParam);
    EXPECT_EQ(m.time, want.atMs);
    if (m.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(m.lParam, (50 << 16) | 100);
    }
  }
  // WM_CLOSE went to DefWindowProcW, which destroyed the window.
  EXPECT_EQ(IsWindow(w), 0);
  EXPECT_EQ(gSeen.back().message, WM_DESTROY);
}

// Focus changes that come while the program has not yet taken the last
// one reach it as their latest state: an activation it has not seen is
// withdrawn when the focus goes back, so it never answers a state it has
// already left (each one closes or opens its sound).
TEST_F(WindowsAndMessages, PendingActivationChangesCollapseToTheLatest) {
  using K = platform::HostEvent::Kind;
  struct CollapseCase {
    const char* name;
    std::vector<std::pair<std::uint32_t, int>> focus;  // due time, 0 lost or 1 regained
    std::vector<WPARAM> seen;                          // WM_ACTIVATE's wParam, in order
  };
  std::vector<std::pair<std::uint32_t, int>> storm;
  for (int i = 0; i < 200; ++i) storm.push_back({100 + static_cast<std::uint32_t>(i), i % 2});
  const std::vector<CollapseCase> cases = {
      {"lost, regained, lost: one loss", {{100, 0}, {140, 1}, {180, 0}}, {WA_INACTIVE}},
      {"lost and regained: nothing", {{100, 0}, {140, 1}}, {}},
      {"200 changes ending regained: nothing", storm, {}},
  };
  HWND w = MakeWindow(WS_VISIBLE);
  UpdateWindow(w);
  for (const CollapseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t start = device_->NowMs();
    for (const auto& [ms, active] : c.focus)
      host_.script.push_back({start + ms, {K::Focus, active}});
    // The program is busy meanwhile; then it takes everything that came.
    Sleep(400);
    gSeen.clear();
    PostMessageW(w, WM_USER, 0, 0);
    while (Pump().message != WM_USER) {
    }
    std::vector<WPARAM> seen;
    for (const Seen& s : gSeen) {
      if (s.message == WM_ACTIVATE) seen.push_back(s.wParam);
    }
    EXPECT_EQ(seen, c.seen);
    // Back to active for the next case.
    host_.script.push_back({device_->NowMs(), {K::Focus, 1}});
    Sleep(50);
    PostMessageW(w, WM_USER, 0, 0);
    while (Pump().message != WM_USER) {
    }
  }
}

TEST_F(WindowsAndMessages, EveryRefreshShowsAFrame) {
  Sleep(1000);
  ASSERT_EQ(host_.frames.size(), 60u);
  EXPECT_EQ(host_.frames[0], 16u);
  EXPECT_EQ(host_.frames[59], 1000u);
  EXPECT_EQ(host_.lastFrame.size(), 640u * 240u);
}

TEST_F(WindowsAndMessages, TaskBarIsShownAndHidden) {
  HWND bar = FindWindowW(u"HHTaskBar", nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(device_->TaskBarVisible());
  HDC screen = GetDC(nullptr);
  RECT all{0, 0, 640, 240};
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ShowWindow(bar, SW_HIDE);
  EXPECT_FALSE(device_->TaskBarVisible());
  ShowWindow(bar, SW_SHOW);
  EXPECT_TRUE(device_->TaskBarVisible());
  // Drawn over the bottom rows only.
  EXPECT_NE(GetPixel(screen, 320, 239), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(screen, 320, 200), RGB(0, 0, 0));
  ReleaseDC(nullptr, screen);
}

TEST_F(WindowsAndMessages, MessageBoxGoesToTheHost) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Failed.", nullptr, MB_ICONWARNING), IDOK);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], u"Failed.");
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowsAndMessages, APaintCoversWhatWasInvalidated) {
  struct Case {
    const char* what;
    std::vector<RECT> parts;  // each invalidated in turn; {} alone means the whole window
    bool painted;
    RECT covered;
  };
  const Case cases[] = {
      {"one part", {{10, 20, 30, 40}}, true, {10, 20, 30, 40}},
      {"two parts: the rectangle around both",
       {{10, 20, 30, 40}, {100, 5, 110, 15}},
       true,
       {10, 5, 110, 40}},
      {"cut at the window's edge", {{600, 200, 700, 300}}, true, {600, 200, 640, 244}},
      {"outside the window: no paint", {{-50, 0, -10, 10}}, false, {}},
  };
  HWND w = MakeWindow(WS_VISIBLE);
  for (const Case& c : cases) {
    UpdateWindow(w);
    gSeen.clear();
    for (const RECT& part : c.parts) InvalidateRect(w, &part, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(gSeen.size(), c.painted ? 1u : 0u) << c.what;
    if (c.painted) {
      EXPECT_TRUE(SameRect(gPainted, c.covered)) << c.what;
    }
  }
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_TRUE(SameRect(gPainted, RECT{0, 0, 640, 244})) << "no rectangle: the whole window";
}

// The box paints nothing while it is up: the paint pending since the window
// was made is still pending after it, whole.
TEST_F(WindowsAndMessages, MessageBoxLeavesThePendingPaintPending) {
  HWND window = MakeWindow(WS_VISIBLE);
  gSeen.clear();
  MessageBoxW(window, u"Failed.", nullptr, MB_ICONWARNING);
  EXPECT_TRUE(gSeen.empty());
  UpdateWindow(window);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].message, WM_PAINT);
  EXPECT_TRUE(SameRect(gPainted, RECT{0, 0, 640, 244}));
}

// Once the box is gone, a window it covered repaints only that part, through
// its own paint; a window beside it does not repaint.
TEST_F(WindowsAndMessages, AClosedMessageBoxHasTheWindowsUnderItRepaintWhatItCovered) {
  HWND window = MakeWindow(WS_VISIBLE);
  HWND corner = CreateWindowExW(0, u"Probe", u"Corner", WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(corner, nullptr);
  UpdateWindow(window);
  UpdateWindow(corner);
  gSeen.clear();
  MessageBoxW(window, u"Failed to open waveform output device.", u"Error", MB_ICONWARNING);
  EXPECT_TRUE(gSeen.empty()) << "nothing is painted while the box is up";
  ASSERT_EQ(host_.messages.size(), 1u);
  UpdateWindow(corner);
  EXPECT_TRUE(gSeen.empty()) << "the box did not cover the corner window";
  EXPECT_EQ(Pump().message, WM_PAINT);
  // A box in the middle of the screen, smaller than the window.
  EXPECT_GT(gPainted.left, 0);
  EXPECT_GT(gPainted.top, 0);
  EXPECT_LT(gPainted.right, 640);
  EXPECT_LT(gPainted.bottom, 240);
  EXPECT_EQ(gPainted.left + gPainted.right, 640);
  EXPECT_EQ(gPainted.top + gPainted.bottom, 240);
  const std::size_t seen = gSeen.size();
  UpdateWindow(window);
  EXPECT_EQ(gSeen.size(), seen) << "that paint was all";
}

}  // namespace
