// The device in a window: the screen scaled by a whole factor, keyboard and
// mouse as the handheld's keys and stylus, sound through the sound card;
// the window's own keys for fullscreen and screenshots (window_keys.h).
//
// The screen goes into the window's own pixels (window_pixels.h), and only
// the part that changed since the last refresh: no GL, whose software
// rasteriser on a machine without a GPU would cost more than the pixels.
//
// The window belongs to the thread that opens it (the process's main thread,
// as SDL wants); the device calls the Host methods from its own threads, and
// they only hand things over to the window thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/outputs/capture.h"
#include "host/run/boot.h"
#include "host/run/input_queue.h"
#include "host/run/window.h"
#include "host/sdl/sound_card.h"
#include "host/sdl/window_pixels.h"

namespace host {

class SdlHost : public BootHost {
 public:
  // Opens the window on the calling thread at the settings' screen size;
  // null with a one-line error when there is no display.
  static std::unique_ptr<SdlHost> Open(const WindowSettings& settings, Capture& capture,
                                       InputQueue& input, std::string* error);
  ~SdlHost() override;

  // The window keeps the calling thread (the one that opened it) until the
  // device's life, on a thread of its own, is over.
  void RunDevice(std::function<void()> life) override;

  // Shows the device until Stop; on the thread that opened the window.
  void Run();
  // Makes Run return once it has handled what is already queued; from any
  // thread.
  void Stop();
  // On the window's thread.
  std::string WindowTitle() const;
  Uint32 WindowId() const { return SDL_GetWindowID(window_); }

  void ShowFrame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) override;
  void PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                 int sampleRate) override;
  void TakeInput(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out) override;
  void ShowMessage(const std::u16string& text, const std::u16string& caption) override;
  void SetTitle(const std::u16string& title) override;
  void SetIcon(const std::uint32_t* argb, int width, int height) override;
  void Raise() override;

 private:
  SdlHost(Capture& capture, InputQueue& input) : capture_(capture), input_(input) {}

  bool OpenWindow(const WindowSettings& settings, std::string* error);
  void Wake();
  void Handle(const SDL_Event& event);
  // The window's own keys (window_keys.h); true when the key was one.
  bool TakeWindowKey(const SDL_KeyboardEvent& key);
  void SaveScreenshot();
  void SendFocus(int active);
  void ApplyRequests();
  // Takes the size of the last frame shown when it differs from the
  // window's; true when it did.
  bool TakeScreenSize();
  // Draws what changed since the last draw, or the whole window.
  void Draw(bool whole);
  // The screen's rect into the window's surface at the placement; with the
  // frame's lock held.
  void Paint(SDL_Surface* surface, const PixelRect& rect, const Placement& at);

  Capture& capture_;
  InputQueue& input_;
  // The screen as the window places it; on the window's thread.
  int width_ = 0;
  int height_ = 0;
  SDL_Window* window_ = nullptr;
  Placement placement_;  // where the screen lies in the window as last drawn
  SoundCard sound_;
  Uint32 wakeEvent_ = 0;
  std::atomic<bool> stop_{false};
  int focus_ = 1;
  std::set<SDL_Scancode> takenKeys_;  // down as window keys: their release is ours too

  // Handed from the device's threads to the window thread.
  std::mutex mutex_;
  std::vector<std::uint32_t> frame_;  // frameWidth_ x frameHeight_
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  PixelRect changed_;  // what the window has not drawn yet
  std::optional<std::string> title_;
  std::vector<std::uint32_t> icon_;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  bool iconChanged_ = false;
  bool raise_ = false;
};

// Scan codes as the handheld's virtual keys; 0 for keys it does not have.
int VirtualKeyOf(SDL_Keycode key);

// The largest whole scale at which the screen fits within the given space.
int FittingScale(int screenWidth, int screenHeight, int spaceWidth, int spaceHeight);

}  // namespace host
