#include "host/sdl/sdl_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "files/png_file.h"
#include "host/sdl/window_keys.h"
#include "platform/utf.h"

namespace host {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Why no window can be shown before SDL is asked, empty when one may be:
// no display named. SDL_VIDEODRIVER, when set, is the user's own choice
// and trusted.
std::string NoDisplayNamed() {
  if (Set("SDL_VIDEODRIVER") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return "";
  return "no display to open a window on (DISPLAY is not set)";
}

// Why the window SDL opened cannot be seen, empty when it can: SDL found
// only an invisible display, and the user did not ask for it.
std::string OnlyInvisibleDisplay() {
  if (Set("SDL_VIDEODRIVER")) return "";
  const char* used = SDL_GetCurrentVideoDriver();
  if (used != nullptr && (std::strcmp(used, "offscreen") == 0 || std::strcmp(used, "dummy") == 0)) {
    return std::string("no display to open a window on (SDL found only its ") + used + " driver)";
  }
  return "";
}

bool PathTaken(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The current folder, or the pictures folder when the current one takes no
// new files.
std::string ScreenshotFolder() {
  if (access(".", W_OK) == 0) return ".";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return ".";
  std::string pictures = std::string(home) + "/Pictures";
  return access(pictures.c_str(), W_OK) == 0 ? pictures : home;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(const WindowSettings& settings, Capture& capture,
                                       InputQueue& input, std::string* error) {
  if (std::string none = NoDisplayNamed(); !none.empty()) {
    *error = none + "; run with --headless";
    return nullptr;
  }
  if (settings.width <= 0 || settings.height <= 0) {
    *error = "cannot open a window: the device's screen has no size";
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error =
        std::string("no display to open a window on (") + SDL_GetError() + "; run with --headless)";
    return nullptr;
  }
  std::unique_ptr<SdlHost> host(new SdlHost(capture, input));
  if (!host->OpenWindow(settings, error)) return nullptr;
  if (settings.sound) host->sound_.Open();
  return host;
}

bool SdlHost::OpenWindow(const WindowSettings& settings, std::string* error) {
  width_ = settings.width;
  height_ = settings.height;
  int scale = settings.scale;
  SDL_Rect usable;
  if (scale == 0) {
    // Leave room for the window's frame and the desktop's panels.
    scale = SDL_GetDisplayUsableBounds(0, &usable) == 0
                ? FittingScale(width_, height_, usable.w * 9 / 10, usable.h * 9 / 10)
                : 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The window's pixels go to the display server as they are (on X11
  // through shared memory), not through a GL texture.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  window_ = SDL_CreateWindow("dozeze", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width_ * scale, height_ * scale, flags);
  if (window_) SDL_SetWindowMinimumSize(window_, width_, height_);
  wakeEvent_ = SDL_RegisterEvents(1);
  if (!window_ || !SDL_GetWindowSurface(window_) || wakeEvent_ == static_cast<Uint32>(-1)) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  frame_.assign(static_cast<std::size_t>(width_) * height_, 0);
  frameWidth_ = width_;
  frameHeight_ = height_;
  Draw(true);
  return true;
}

SdlHost::~SdlHost() {
  sound_.Close();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlHost::RunDevice(std::function<void()> life) {
  std::thread device([&] {
    life();
    Stop();
  });
  Run();
  device.join();
}

void SdlHost::Wake() {
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void SdlHost::Stop() {
  stop_ = true;
  Wake();
}

void SdlHost::Run() {
  for (;;) {
    // Read first, so that whatever came before Stop is still handled.
    bool stopping = stop_;
    SDL_Event event;
    bool got = stopping ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, 100);
    if (got) {
      do {
        Handle(event);
      } while (SDL_PollEvent(&event));
    }
    ApplyRequests();
    if (stopping) break;
  }
  sound_.Pause();
}

void SdlHost::SendFocus(int active) {
  if (active == focus_) return;
  focus_ = active;
  input_.Push({platform::HostEvent::Kind::Focus, active, 0});
}

void SdlHost::Handle(const SDL_Event& event) {
  using Kind = platform::HostEvent::Kind;
  // A window position as a screen pixel; false in the bars around it.
  auto onScreen = [this](int windowX, int windowY, int* x, int* y) {
    const int dx = windowX - placement_.x;
    const int dy = windowY - placement_.y;
    if (dx < 0 || dy < 0) return false;
    *x = dx / placement_.scale;
    *y = dy / placement_.scale;
    return *x < width_ && *y < height_;
  };
  int x = 0, y = 0;
  switch (event.type) {
    case SDL_QUIT:
      // The close button (or Ctrl+C): the program decides what happens.
      input_.Push({Kind::Close, 0, 0});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (TakeWindowKey(event.key)) break;
      if (int vk = VirtualKeyOf(event.key.keysym.sym); vk != 0 && !event.key.repeat) {
        input_.Push({event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, vk, 0});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT &&
          onScreen(event.button.x, event.button.y, &x, &y)) {
        input_.Push({Kind::Tap, x, y});
      }
      break;
    case SDL_MOUSEMOTION:
      if ((event.motion.state & SDL_BUTTON_LMASK) &&
          onScreen(event.motion.x, event.motion.y, &x, &y)) {
        input_.Push({Kind::MouseMove, x, y});
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          SendFocus(0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          SendFocus(1);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Draw(true);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool SdlHost::TakeWindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  if (key.type == SDL_KEYUP) return takenKeys_.erase(code) > 0;
  const WindowKey action = WindowKeyOf(key.keysym.sym, key.keysym.mod);
  if (action == WindowKey::None) return false;
  takenKeys_.insert(code);
  if (key.repeat) return true;
  if (action == WindowKey::Fullscreen) {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Draw(true);
  } else {
    SaveScreenshot();
  }
  return true;
}

void SdlHost::SaveScreenshot() {
  std::vector<std::uint32_t> frame;
  int width = 0, height = 0;
  {
    std::lock_guard lock(mutex_);
    frame = frame_;
    width = frameWidth_;
    height = frameHeight_;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string path = ScreenshotPath(ScreenshotFolder(), local, PathTaken);
  std::string error;
  if (files::WritePng(path, frame.data(), width, height, &error)) {
    std::fprintf(stderr, "dozeze: screenshot written to %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "dozeze: no screenshot: %s\n", error.c_str());
  }
}

void SdlHost::ApplyRequests() {
  std::optional<std::string> title;
  std::vector<std::uint32_t> icon;
  int iconWidth = 0, iconHeight = 0;
  bool raise = false, redraw = false;
  {
    std::lock_guard lock(mutex_);
    title.swap(title_);
    if (iconChanged_) icon.swap(icon_);
    iconChanged_ = false;
    iconWidth = iconWidth_;
    iconHeight = iconHeight_;
    raise = raise_;
    raise_ = false;
    redraw = !changed_.Empty();
  }
  if (title) SDL_SetWindowTitle(window_, title->c_str());
  if (!icon.empty()) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.data(), iconWidth, iconHeight, 32, iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
      SDL_SetWindowIcon(window_, surface);
      SDL_FreeSurface(surface);
    }
  }
  if (raise) {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }
  if (redraw) Draw(false);
}

std::string SdlHost::WindowTitle() const {
  return SDL_GetWindowTitle(window_);
}

bool SdlHost::TakeScreenSize() {
  {
    std::lock_guard lock(mutex_);
    if (frameWidth_ == width_ && frameHeight_ == height_) return false;
    width_ = frameWidth_;
    height_ = frameHeight_;
  }
  SDL_SetWindowMinimumSize(window_, width_, height_);
  return true;
}

void SdlHost::Draw(bool whole) {
  if (TakeScreenSize()) whole = true;
  // Valid until the window's size changes, which only this thread sees.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Placement at = PlaceScreen(width_, height_, surface->w, surface->h);
  whole = whole || at.x != placement_.x || at.y != placement_.y || at.scale != placement_.scale;
  placement_ = at;
  PixelRect rect;
  {
    std::lock_guard lock(mutex_);
    // A screen of yet another size came meanwhile: the next draw takes it.
    if (frameWidth_ != width_ || frameHeight_ != height_) return;
    rect = whole ? PixelRect{0, 0, width_, height_} : changed_;
    changed_ = {};
    if (rect.Empty()) return;
    // Black bars around a screen that does not fill the window.
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Paint(surface, rect, at);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const PixelRect out = Scaled(rect, at);
  const SDL_Rect sent{out.x, out.y, out.width, out.height};
  SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
}

void SdlHost::Paint(SDL_Surface* surface, const PixelRect& rect, const Placement& at) {
  const SDL_PixelFormat* format = surface->format;
  const bool fits = width_ * at.scale <= surface->w && height_ * at.scale <= surface->h;
  const bool sameColours = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                           format->Gmask == 0xFF00 && format->Bmask == 0xFF;
  if (fits && sameColours && SDL_LockSurface(surface) == 0) {
    ScaleInto(frame_.data(), width_, rect, at, format->Amask, surface->pixels, surface->pitch);
    SDL_UnlockSurface(surface);
    return;
  }
  // Another pixel format, or a window smaller than the screen: SDL converts
  // and clips.
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), width_, height_, 32,
                                                           width_ * 4, SDL_PIXELFORMAT_RGB888);
  if (screen == nullptr) return;
  const PixelRect out = Scaled(rect, at);
  SDL_Rect from{rect.x, rect.y, rect.width, rect.height};
  SDL_Rect to{out.x, out.y, out.width, out.height};
  SDL_BlitScaled(screen, &from, surface, &to);
  SDL_FreeSurface(screen);
}

void SdlHost::ShowFrame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) {
  capture_.Frame(deviceMs, rgb, width, height);
  if (rgb == nullptr || width <= 0 || height <= 0) return;
  bool first;
  {
    std::lock_guard lock(mutex_);
    PixelRect changed;
    if (width != frameWidth_ || height != frameHeight_) {
      // A screen of another size than the window had: the window takes it
      // as a whole and places it anew at its next draw.
      frameWidth_ = width;
      frameHeight_ = height;
      frame_.assign(rgb, rgb + static_cast<std::size_t>(width) * height);
      changed = {0, 0, width, height};
      changed_ = {};
    } else {
      // A refresh that shows what the window already has costs it nothing
      // (a paused demo, a still picture); otherwise only what changed is
      // drawn.
      changed = ChangedRect(frame_.data(), rgb, width, height);
      if (changed.Empty()) return;
      for (int y = changed.y; y < changed.y + changed.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width + changed.x;
        std::copy(rgb + at, rgb + at + changed.width, frame_.begin() + at);
      }
    }
    first = changed_.Empty();
    changed_ = Union(changed_, changed);
  }
  // A change already waiting has its wake-up on the way.
  if (first) Wake();
}

void SdlHost::PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                        int sampleRate) {
  capture_.Sound(startUs, samples, count);
  // Only the wave driver's thread comes here, one buffer at a time.
  sound_.Play(startUs, samples, count, sampleRate);
}

void SdlHost::TakeInput(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out) {
  input_.TakeDue(deviceMs, out);
}

void SdlHost::ShowMessage(const std::u16string& text, const std::u16string& caption) {
  // Modal, as on the handheld: the calling device thread waits for OK.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, platform::Utf8(caption).c_str(),
                           platform::Utf8(text).c_str(), nullptr);
}

void SdlHost::SetTitle(const std::u16string& title) {
  {
    std::lock_guard lock(mutex_);
    title_ = platform::Utf8(title);
  }
  Wake();
}

void SdlHost::SetIcon(const std::uint32_t* argb, int width, int height) {
  if (width <= 0 || height <= 0) return;
  {
    std::lock_guard lock(mutex_);
    icon_.assign(argb, argb + static_cast<std::size_t>(width) * height);
    iconWidth_ = width;
    iconHeight_ = height;
    iconChanged_ = true;
  }
  Wake();
}

void SdlHost::Raise() {
  {
    std::lock_guard lock(mutex_);
    raise_ = true;
  }
  Wake();
}

WindowOpening OpenWindow(const WindowSettings& settings, Capture& capture, InputQueue& input) {
  WindowOpening opening;
  opening.noDisplay = NoDisplayNamed();
  if (!opening.noDisplay.empty()) return opening;
  std::unique_ptr<SdlHost> window = SdlHost::Open(settings, capture, input, &opening.error);
  if (!window) return opening;
  opening.noDisplay = OnlyInvisibleDisplay();
  if (opening.noDisplay.empty()) opening.window = std::move(window);
  return opening;
}

}  // namespace host
