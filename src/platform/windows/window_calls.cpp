// Window classes, windows, painting, system metrics and message boxes.
#include "platform/gdi/gdi_surface.h"
#include "platform/handles.h"
#include "platform/kernel/scheduler.h"
#include "platform/resources/icon_store.h"
#include "platform/trace.h"
#include "platform/windows/instance_link.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_manager.h"

using namespace platform::detail;

// Registration fails with 0 for a null class, a null or integer-atom name, a null procedure, or a
// name already registered, with names matched exactly. The atom is 0xC000 plus the new class
// count, so the first class gets 0xC001 and the second 0xC002.
ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  DeviceState& s = State();
  auto lock = Enter(s);
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
      IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpfnWndProc == nullptr) {
    return 0;
  }
  std::u16string name = WideString(windowClass->lpszClassName);
  TraceLine(s, "RegisterClassW").Str("class", Utf8(name));
  for (const WindowClass& c : s.windows.classes) {
    if (c.name == name) return 0;
  }
  s.windows.classes.push_back({name, windowClass->lpfnWndProc, windowClass->hIcon});
  return static_cast<ATOM>(0xC000 + s.windows.classes.size());
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* parameter) {
  (void)exStyle, (void)menu, (void)instance;
  DeviceState& s = State();
  auto lock = Enter(s);
  std::u16string name = WideString(className);
  TraceLine(s, "CreateWindowExW")
      .Str("class", Utf8(name))
      .Num("style", style)
      .Rect("rect", x, y, width, height);
  // Child windows are not supported: any parent goes to Fail before the class lookup.
  if (parent != nullptr) Fail("CreateWindowExW", "only top-level windows are emulated");
  const WindowClass* cls = nullptr;
  for (const WindowClass& c : s.windows.classes) {
    if (c.name == name) cls = &c;
  }
  // An unregistered class yields a null handle and creates nothing.
  if (cls == nullptr) return nullptr;
  auto window = std::make_unique<Window>();
  window->className = name;
  window->title = WideString(title);
  window->proc = cls->proc;
  window->style = style;
  window->rect = {x, y, x + width, y + height};
  // Messages later posted to the window go to this thread's queue. A call made from outside any
  // device thread falls back to the main thread.
  window->owner = CurrentThread() != nullptr ? CurrentThread() : s.kernel.mainThread;
  Window* w = Adopt(s, std::move(window));
  s.windows.live.push_back(w);
  HWND handle = ToHandle<HWND>(w);
  if (s.config.host != nullptr) s.config.host->SetTitle(w->title);
  if (const Icon* icon = IconOf(s, cls->icon); icon != nullptr && s.config.host != nullptr) {
    s.config.host->SetIcon(icon->argb.data(), icon->width, icon->height);
  }
  // The procedure runs with the lock released, so it may destroy the window during WM_CREATE. The
  // destroyed checks after each call turn that into a null handle.
  CallWindowProc(s, lock, w, WM_CREATE, 0, reinterpret_cast<LPARAM>(parameter));
  if (w->destroyed) return nullptr;
  if (style & WS_VISIBLE) {
    // A visible window comes up active and needs its first paint.
    w->visible = true;
    InvalidateWindow(w, nullptr);
    s.windows.active = w;
    s.windows.focus = w;
    CallWindowProc(s, lock, w, WM_ACTIVATE, WA_ACTIVE, 0);
  }
  return w->destroyed ? nullptr : handle;
}

BOOL ShowWindow(HWND window, int command) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = WindowOf(s, window);
  TraceLine(s, "ShowWindow").WindowOrZero("hwnd", window).Num("cmd", command);
  if (w == nullptr || w->destroyed) return FALSE;
  // The return value is the visibility before the call. Remote windows are the exception and
  // always report TRUE.
  bool wasVisible = w->visible;
  bool show = command != SW_HIDE;
  // A window of another process is forwarded over the link only when a link exists, and its local
  // state is left unchanged.
  if (w->remote) {
    if (s.windows.link) RemoteShow(s, lock, *w, command);
    return TRUE;
  }
  // The device draws the task bar itself rather than painting it, so its visibility goes through
  // SetTaskBarVisible.
  if (w == s.windows.taskBar) {
    SetTaskBarVisible(s, show);
    return wasVisible ? TRUE : FALSE;
  }
  w->visible = show;
  // Only a change from hidden to shown queues a full paint.
  if (show && !wasVisible) {
    InvalidateWindow(w, nullptr);
    Notify(s);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = WindowOf(s, window);
  TraceLine(s, "IsWindow").WindowOrZero("hwnd", window);
  return w != nullptr && !w->destroyed ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = WindowOf(s, window);
  TraceLine(s, "UpdateWindow").WindowOrZero("hwnd", window);
  if (w == nullptr || w->destroyed) return FALSE;
  // WM_PAINT is sent directly rather than queued, and only when a paint is pending. The
  // procedure's BeginPaint then clears that pending paint.
  if (w->needsPaint && w->visible && w->proc != nullptr) {
    CallWindowProc(s, lock, w, WM_PAINT, 0, 0);
  }
  return TRUE;
}

HWND SetFocus(HWND window) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "SetFocus").WindowOrZero("hwnd", window);
  Window* w = WindowOf(s, window);
  Window* previous = s.windows.focus;
  // A null handle clears the focus. A handle to no window, or to a destroyed one, fails and leaves
  // the focus as it was.
  if (window != nullptr && (w == nullptr || w->destroyed)) return nullptr;
  s.windows.focus = w;
  return previous != nullptr && !previous->destroyed ? ToHandle<HWND>(previous) : nullptr;
}

BOOL DestroyWindow(HWND window) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = WindowOf(s, window);
  TraceLine(s, "DestroyWindow").WindowOrZero("hwnd", window);
  // System windows without a procedure and remote windows cannot be destroyed here.
  if (w == nullptr || w->destroyed || w->remote || w->proc == nullptr) return FALSE;
  // WM_DESTROY reaches the procedure before the window is marked destroyed, so calls the procedure
  // makes on its own handle still find a live window. The object stays adopted afterwards: the
  // handle keeps resolving, and IsWindow reports FALSE for it.
  CallWindowProc(s, lock, w, WM_DESTROY, 0, 0);
  w->destroyed = true;
  w->visible = false;
  std::erase(s.windows.live, w);
  if (s.windows.active == w) s.windows.active = nullptr;
  if (s.windows.focus == w) s.windows.focus = nullptr;
  Notify(s);
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "InvalidateRect").WindowOrZero("hwnd", window).Num("erase", erase);
  // A null handle invalidates every visible window that has a procedure. The erase flag is only
  // traced.
  if (window == nullptr) {
    for (Window* w : s.windows.live) {
      if (w->proc != nullptr && w->visible) InvalidateWindow(w, nullptr);
    }
  } else {
    Window* w = WindowOf(s, window);
    if (w == nullptr || w->destroyed || w->remote) return FALSE;
    InvalidateWindow(w, rect);
  }
  Notify(s);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  DeviceState& s = State();
  auto lock = Enter(s);
  Window* w = WindowOf(s, window);
  TraceLine(s, "BeginPaint").WindowOrZero("hwnd", window);
  if (w == nullptr || w->destroyed || paint == nullptr) return nullptr;
  // Taking the pending region here clears needsPaint, so UpdateWindow sends no second WM_PAINT.
  // With nothing pending, rcPaint is empty.
  const RECT covered = ValidateWindow(w);
  auto dc = std::make_unique<Dc>();
  dc->dcKind = DcKind::Window;
  dc->window = w;
  dc->palette = s.gdi.defaultPalette;
  dc->paintDc = true;
  Dc* raw = Adopt(s, std::move(dc));
  *paint = PAINTSTRUCT{};
  paint->hdc = ToHandle<HDC>(raw);
  // The DC is not clipped to it: a paint that draws more draws it all.
  paint->rcPaint = covered;
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "EndPaint").WindowOrZero("hwnd", window);
  if (paint == nullptr) return FALSE;
  Dc* dc = DcOf(s, paint->hdc);
  // Only DCs made by BeginPaint are released here. The window argument is used only for the trace.
  if (dc == nullptr || !dc->paintDc) return FALSE;
  Destroy(s, dc);
  return TRUE;
}

int GetSystemMetrics(int index) {
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "GetSystemMetrics").Num("index", index);
  if (index == SM_CXSCREEN) return s.gdi.screen.width;
  if (index == SM_CYSCREEN) return s.gdi.screen.height;
  // Every index other than the two screen sizes reads as 0.
  return 0;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  DeviceState& s = State();
  auto lock = Enter(s);
  std::u16string body = WideString(text), title = WideString(caption);
  TraceLine(s, "MessageBoxW")
      .WindowOrZero("owner", owner)
      .Str("text", Utf8(body))
      .Num("type", type);
  // The box paints no window while it is up: a paint pending now stays
  // pending. Once it is gone, the windows under it repaint what it covered
  // through their own WM_PAINT.
  const RECT box = MessageBoxArea(s.gdi.screen, body, title);
  platform::Host* host = s.config.host;
  // The lock is dropped while the host shows the box, so other threads keep running. The window
  // list is read only after the lock is taken again.
  lock.unlock();
  if (host != nullptr) host->ShowMessage(body, title);
  lock.lock();
  for (Window* w : s.windows.live) {
    if (w->proc == nullptr || !w->visible || w->destroyed || w->remote) continue;
    // The box is in screen coordinates, and subtracting the window's origin turns it into client
    // coordinates, which InvalidateWindow then clips. For example, a box at {40,60,200,140} over a
    // window at (10,20) becomes {30,40,190,120}.
    const RECT covered{box.left - w->rect.left, box.top - w->rect.top, box.right - w->rect.left,
                       box.bottom - w->rect.top};
    InvalidateWindow(w, &covered);
  }
  Notify(s);
  // Whatever the type flags, the answer is IDOK.
  return IDOK;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
  DeviceState& s = State();
  auto lock = Enter(s);
  std::u16string name = WideString(className);
  std::u16string caption = WideString(title);
  // A null title matches any title.
  const std::u16string* wanted = title != nullptr ? &caption : nullptr;
  TraceLine line(s, "FindWindowW");
  line.Str("class", Utf8(name));
  // Windows of this process are searched first, and the link is asked only when none of them
  // matches.
  if (Window* w = FindLocalWindow(s, name, wanted)) {
    line.Num("found", w->id);
    return reinterpret_cast<HWND>(static_cast<DeviceObject*>(w));
  }
  InstanceLink* link = s.windows.link.get();
  if (link == nullptr) {
    line.Num("found", 0);
    return nullptr;
  }
  // The link query runs without the lock. After the lock is taken again, RemoteWindow supplies the
  // window object whose handle is returned.
  lock.unlock();
  bool remote = link->RemoteHasWindow(name, wanted);
  lock.lock();
  if (!remote) {
    line.Num("found", 0);
    return nullptr;
  }
  Window* w = RemoteWindow(s, name, wanted);
  line.Num("found", w->id).Num("remote", 1);
  return reinterpret_cast<HWND>(static_cast<DeviceObject*>(w));
}
