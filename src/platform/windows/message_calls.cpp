// Message queues: posting, sending, the message loop and default handling.
#include "platform/handles.h"
#include "platform/kernel/scheduler.h"
#include "platform/resources/icon_store.h"
#include "platform/trace.h"
#include "platform/windows/window_manager.h"

using namespace platform::detail;

namespace {

// Carries the state and the waiting thread through WaitUntil's untyped argument to HasWork.
struct QueueWait {
  DeviceState* state;
  DeviceThread* thread;
};

// Must stay in step with the WM_PAINT search in GetMessageW: if this finds a window that the
// search does not, GetMessageW returns -1.
bool NeedsPaint(const DeviceState& s, const DeviceThread* thread) {
  for (const Window* w : s.windows.live) {
    if (w->owner == thread && w->needsPaint && w->visible && !w->destroyed) return true;
  }
  return false;
}

// Wakes the waiting thread on a queued message, a posted quit or a window of its own that needs
// painting.
bool HasWork(void* arg) {
  auto* wait = static_cast<QueueWait*>(arg);
  return !wait->thread->queue.empty() || wait->thread->quitPosted ||
         NeedsPaint(*wait->state, wait->thread);
}

}  // namespace

BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last) {
  DeviceState& s = State();
  auto lock = Enter(s);
  // Only an unfiltered loop is supported: any window or range filter is reported through Fail.
  if (window != nullptr || first != 0 || last != 0) {
    Fail("GetMessageW", "message filters are not emulated");
  }
  DeviceThread* self = CurrentThread();
  if (self == nullptr || message == nullptr) return -1;
  QueueWait wait{&s, self};
  // With kNever there is no timeout: this returns only once HasWork holds.
  WaitUntil(s, lock, kNever, HasWork, &wait);
  *message = MSG{};
  message->time = TickAt(NowUs(s));
  // Posted messages come first, WM_QUIT only once the queue is empty, and WM_PAINT only when
  // nothing else is pending, since paint is made up from the windows' state rather than queued.
  if (!self->queue.empty()) {
    Message m = self->queue.front();
    self->queue.pop_front();
    message->hwnd = m.hwnd;
    message->message = m.message;
    message->wParam = m.wParam;
    message->lParam = m.lParam;
    return TRUE;
  }
  if (self->quitPosted) {
    // Cleared so that the quit is delivered once; FALSE ends the caller's loop.
    self->quitPosted = false;
    message->message = WM_QUIT;
    message->wParam = static_cast<WPARAM>(self->quitCode);
    return FALSE;
  }
  // The window keeps needsPaint, so every later call returns WM_PAINT for it again until it is
  // validated, for example by DefWindowProcW.
  for (Window* w : s.windows.live) {
    if (w->owner == self && w->needsPaint && w->visible && !w->destroyed) {
      message->hwnd = ToHandle<HWND>(w);
      message->message = WM_PAINT;
      return TRUE;
    }
  }
  return -1;
}

LRESULT DispatchMessageW(const MSG* message) {
  DeviceState& s = State();
  auto lock = Enter(s);
  if (message == nullptr) return 0;
  Window* w = WindowOf(s, message->hwnd);
  if (w == nullptr || w->destroyed || w->proc == nullptr) return 0;
  return CallWindowProc(s, lock, w, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "SendMessageW").WindowOrZero("hwnd", window).Num("msg", message);
  Window* w = WindowOf(s, window);
  // Messages to a remote window are not carried to its process: the result is 0.
  if (w == nullptr || w->destroyed || w->remote) return 0;
  return CallWindowProc(s, lock, w, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "PostMessageW")
      .WindowOrZero("hwnd", window)
      .Num("msg", message)
      .Num("wParam", static_cast<long long>(wParam));
  if (window == nullptr) {
    // No window: the message goes to the calling thread's own queue.
    DeviceThread* self = CurrentThread();
    if (self == nullptr) return FALSE;
    // A null hwnd marks a thread message; Notify wakes a GetMessageW that is waiting on this
    // queue.
    self->queue.push_back({nullptr, message, wParam, lParam});
    Notify(s);
    return TRUE;
  }
  Window* w = WindowOf(s, window);
  if (w == nullptr || w->destroyed || w->remote) return FALSE;
  PostToWindow(s, w, message, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "PostQuitMessage").Num("code", exitCode);
  DeviceThread* self = CurrentThread();
  if (self == nullptr) Fail("PostQuitMessage", "called from a thread the device does not know");
  self->quitPosted = true;
  self->quitCode = exitCode;
  Notify(s);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = WindowOf(s, window);
  if (w == nullptr || w->destroyed) return 0;
  switch (message) {
    case WM_CLOSE:
      // The device lock is released before DestroyWindow, which enters the device state itself.
      lock.unlock();
      DestroyWindow(window);
      return 0;
    case WM_PAINT:
      // Clearing the paint flag here is what stops GetMessageW from making WM_PAINT for this
      // window.
      ValidateWindow(w);
      return 0;
    case WM_SETICON: {
      HICON previous = w->smallIcon;
      // The handle is stored even when it names no icon; the host is then left as it is.
      w->smallIcon = reinterpret_cast<HICON>(lParam);
      const Icon* icon = IconOf(s, w->smallIcon);
      // The host shows one icon: the class's, or this one when it has none.
      bool classIcon = false;
      for (const WindowClass& c : s.windows.classes) {
        if (c.name == w->className && IconOf(s, c.icon) != nullptr) classIcon = true;
      }
      // ICON_BIG always reaches the host; a small icon reaches it only when the window's class has
      // no icon of its own.
      if (icon != nullptr && s.config.host != nullptr && (wParam == ICON_BIG || !classIcon)) {
        s.config.host->SetIcon(icon->argb.data(), icon->width, icon->height);
      }
      return reinterpret_cast<LRESULT>(previous);
    }
    default:
      return 0;
  }
}
