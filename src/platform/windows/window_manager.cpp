/*
 * Keeps the device's windows in four jobs: turning host input into messages queued for the window
 * that takes input, tracking each window's pending paint region, drawing the device's own task bar
 * into the screen, and calling window procedures. A paint region grows through InvalidateWindow
 * and is taken whole by ValidateWindow when BeginPaint runs. For each input event the target is
 * the active window or, failing that, the newest visible program window, and the message goes to
 * the queue of the thread that owns it. CallWindowProc releases the caller's lock for the call, so
 * callers must hold it on entry and recheck window state afterwards.
 */
#include "platform/windows/window_manager.h"

#include <algorithm>

#include "platform/gdi/screen.h"
#include "platform/gdi/system_font.h"
#include "platform/handles.h"
#include "platform/kernel/scheduler.h"
#include "platform/trace.h"

namespace platform::detail {
namespace {

// wParam value for a press with the left button down.
constexpr WPARAM kLeftButton = 1;

// Packs x into the low 16 bits and y into the high 16 bits. For example, x=100 and y=50 give
// 0x00320064, and a negative coordinate keeps only its low 16 bits, so x=-1 becomes 0xFFFF.
LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(x & 0xFFFF));
}

// The window that takes input: the active one, else the newest visible
// window of the program.
Window* InputTarget(DeviceState& state) {
  // A destroyed active window is passed over. The fallback scan runs from newest to oldest and
  // skips system windows (no procedure), hidden windows, destroyed windows and remote windows.
  if (state.windows.active != nullptr && !state.windows.active->destroyed)
    return state.windows.active;
  for (auto it = state.windows.live.rbegin(); it != state.windows.live.rend(); ++it) {
    Window* w = *it;
    if (w->proc != nullptr && w->visible && !w->destroyed && !w->remote) return w;
  }
  return nullptr;
}

void DrawTaskBar(DeviceState& state) {
  Screen& s = state.gdi.screen;
  int top = s.height - kTaskBarHeight;
  // A screen shorter than the bar draws nothing.
  if (top < 0) return;
  FillScreenValue(s, 0, top, s.width, kTaskBarHeight, ColourToScreen(s, RGB(192, 192, 192)));
  // This white line marks the bar's top edge.
  FillScreenValue(s, 0, top, s.width, 1, ColourToScreen(s, RGB(255, 255, 255)));
  // The start button: a raised box with its label.
  FillScreenValue(s, 2, top + 3, 48, 1, ColourToScreen(s, RGB(255, 255, 255)));
  // White top and left edges with black bottom and right edges make the button look raised.
  FillScreenValue(s, 2, top + 3, 1, 20, ColourToScreen(s, RGB(255, 255, 255)));
  FillScreenValue(s, 2, top + 22, 48, 1, ColourToScreen(s, RGB(0, 0, 0)));
  FillScreenValue(s, 49, top + 3, 1, 20, ColourToScreen(s, RGB(0, 0, 0)));
  DrawSystemText(s, 10, top + 8, u"Start", ColourToScreen(s, RGB(0, 0, 0)));
}

}  // namespace

Window* WindowOf(DeviceState& state, HWND window) {
  return As<Window>(state, window, ObjectKind::Window);
}

void CreateSystemWindows(DeviceState& state) {
  // Without the option no bar exists and taskBar stays null, which SetTaskBarVisible checks.
  if (!state.config.taskBar) return;
  auto bar = std::make_unique<Window>();
  bar->className = u"HHTaskBar";
  bar->rect = {0, state.gdi.screen.height - kTaskBarHeight, state.gdi.screen.width,
               state.gdi.screen.height};
  // The bar has no procedure, so every loop that looks for windows with a procedure skips it. It
  // is drawn straight into the screen at once.
  bar->visible = true;
  state.windows.taskBar = Adopt(state, std::move(bar));
  state.windows.live.push_back(state.windows.taskBar);
  DrawTaskBar(state);
}

void SetTaskBarVisible(DeviceState& state, bool visible) {
  // Asking for the current state does nothing.
  if (state.windows.taskBar == nullptr || state.windows.taskBar->visible == visible) return;
  state.windows.taskBar->visible = visible;
  if (visible) {
    DrawTaskBar(state);
    return;
  }
  // Hiding leaves the bar's pixels on screen. Each visible program window is invalidated whole so
  // that its repaint covers those rows.
  for (Window* w : state.windows.live) {
    if (w->proc != nullptr && w->visible && !w->destroyed) InvalidateWindow(w, nullptr);
  }
  Notify(state);
}

void InvalidateWindow(Window* window, const RECT* part) {
  // The client area is the window's size, placed at origin 0,0.
  const RECT client{0, 0, window->rect.right - window->rect.left,
                    window->rect.bottom - window->rect.top};
  RECT added = client;
  if (part != nullptr) {
    added = {std::max(part->left, client.left), std::max(part->top, client.top),
             std::min(part->right, client.right), std::min(part->bottom, client.bottom)};
    // A part wholly outside the client area leaves the pending paint unchanged.
    if (added.right <= added.left || added.bottom <= added.top) return;
  }
  RECT& update = window->update;
  // Example: a 240x320 window with {0,0,10,10} pending gets part {100,100,300,400}. The part is
  // clipped to {100,100,240,320}, and the union becomes {0,0,240,320}.
  if (window->needsPaint) {
    // One rectangle around everything pending, as the paint reports it.
    added = {std::min(update.left, added.left), std::min(update.top, added.top),
             std::max(update.right, added.right), std::max(update.bottom, added.bottom)};
  }
  update = added;
  window->needsPaint = true;
}

RECT ValidateWindow(Window* window) {
  // update only means something while needsPaint is set, so a window with nothing pending returns
  // an empty rectangle.
  const RECT covered = window->needsPaint ? window->update : RECT{};
  window->needsPaint = false;
  window->update = RECT{};
  return covered;
}

void PostToWindow(DeviceState& state, Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window with no owner posts to the main thread's queue. Notify follows every post.
  DeviceThread* owner = window->owner != nullptr ? window->owner : state.kernel.mainThread;
  owner->queue.push_back({ToHandle<HWND>(window), message, wParam, lParam});
  Notify(state);
}

namespace {

// Withdraws an activation change posted to window that its thread has not
// taken yet; whether there was one. The program then never sees a state it
// has already left: quick focus changes come to it as their latest state,
// not one by one (each of which it answers by closing or opening sound).
bool WithdrawActivation(DeviceState& state, Window* window) {
  DeviceThread* owner = window->owner != nullptr ? window->owner : state.kernel.mainThread;
  const HWND handle = ToHandle<HWND>(window);
  // Only the first queued WM_ACTIVATE for this window is removed. Messages for other windows stay
  // where they are.
  for (auto m = owner->queue.begin(); m != owner->queue.end(); ++m) {
    if (m->hwnd == handle && m->message == WM_ACTIVATE) {
      owner->queue.erase(m);
      return true;
    }
  }
  return false;
}

}  // namespace

void DeliverInput(DeviceState& state, const std::vector<HostEvent>& events) {
  for (const HostEvent& e : events) {
    // The target is chosen again for each event, so an event that changes the active window
    // redirects the later events in the same batch.
    Window* target = InputTarget(state);
    switch (e.kind) {
      case HostEvent::Kind::KeyDown:
        // An lParam of 1 is a repeat count of one.
        if (target) PostToWindow(state, target, WM_KEYDOWN, static_cast<WPARAM>(e.a), 1);
        break;
      case HostEvent::Kind::KeyUp:
        if (target) {
          // 0xC0000001 is a repeat count of one with the previous-state and transition bits set,
          // as a key release carries.
          PostToWindow(state, target, WM_KEYUP, static_cast<WPARAM>(e.a),
                       static_cast<LPARAM>(0xC0000001u));
        }
        break;
      case HostEvent::Kind::Tap:
        if (target) {
          // A tap becomes a press and a release at the same point.
          PostToWindow(state, target, WM_LBUTTONDOWN, kLeftButton, PointParam(e.a, e.b));
          PostToWindow(state, target, WM_LBUTTONUP, 0, PointParam(e.a, e.b));
        }
        break;
      case HostEvent::Kind::MouseMove:
        if (target) PostToWindow(state, target, WM_MOUSEMOVE, 0, PointParam(e.a, e.b));
        break;
      case HostEvent::Kind::Focus:
        // Losing focus clears the active window. If an activation for that window is still queued,
        // withdrawing it is all that happens; otherwise WM_ACTIVATE with WA_INACTIVE is posted.
        if (e.a == 0 && state.windows.active != nullptr) {
          Window* was = state.windows.active;
          state.windows.active = nullptr;
          if (!WithdrawActivation(state, was))
            PostToWindow(state, was, WM_ACTIVATE, WA_INACTIVE, 0);
        } else if (e.a != 0 && state.windows.active == nullptr && target != nullptr) {
          state.windows.active = target;
          if (!WithdrawActivation(state, target)) {
            PostToWindow(state, target, WM_ACTIVATE, WA_ACTIVE, 0);
          }
        }
        break;
      case HostEvent::Kind::Close:
        if (target) PostToWindow(state, target, WM_CLOSE, 0, 0);
        break;
    }
  }
}

Window* FindLocalWindow(DeviceState& state, const std::u16string& className,
                        const std::u16string* title) {
  for (Window* w : state.windows.live) {
    // Destroyed and remote windows never match, and the first match in creation order wins.
    if (w->destroyed || w->remote || w->className != className) continue;
    if (title != nullptr && w->title != *title) continue;
    return w;
  }
  return nullptr;
}

// The stretch from a message's delivery to its window procedure's return.
constexpr const char* kHandling = "handling";

LRESULT CallWindowProc(DeviceState& state, std::unique_lock<std::mutex>& lock, Window* window,
                       UINT message, WPARAM wParam, LPARAM lParam) {
  {
    // The trace line sits in its own block so that it is finished before the procedure is called.
    TraceLine line(state, "msg");
    line.Opens(kHandling);
    line.Num("hwnd", window->id).Num("msg", message).Num("wParam", static_cast<long long>(wParam));
    // Only input carries a plain number in lParam; others carry pointers,
    // which would make traces differ from run to run.
    if (message >= WM_KEYDOWN && message <= WM_LBUTTONUP) {
      line.Num("lParam", static_cast<long long>(lParam));
    }
  }
  // The procedure and handle are read while the lock is held, because the window may change once
  // the lock is released.
  WNDPROC proc = window->proc;
  HWND handle = ToHandle<HWND>(window);
  lock.unlock();
  // A window without a procedure gets the default processing.
  LRESULT result = proc != nullptr ? proc(handle, message, wParam, lParam)
                                   : DefWindowProcW(handle, message, wParam, lParam);
  lock.lock();
  TraceEnd(state, kHandling);
  return result;
}

}  // namespace platform::detail
