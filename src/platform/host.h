// The seam between the emulated handheld and whatever shows it: a window
// (host/sdl), nothing at all (host/headless) or a browser page (host/web).
//
// The device pushes its screen and sound to the host and takes input from it;
// the host never assumes it owns the process's main loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Input as the host saw it, in device terms.
struct HostEvent {
  enum class Kind { KeyDown, KeyUp, Tap, MouseMove, Focus, Close };
  Kind kind;
  int a = 0;  // KeyDown/KeyUp: virtual-key code; Tap/MouseMove: x; Focus: 0 lost, 1 regained
  int b = 0;  // Tap/MouseMove: y
};

class Host {
 public:
  virtual ~Host() = default;

  // The device screen after a display refresh: width x height pixels of
  // 0x00RRGGBB, top row first. Called once per refresh; rgb is null when
  // WantsPixels said no for this refresh.
  virtual void ShowFrame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width,
                         int height) = 0;

  // Whether the coming ShowFrame at deviceMs looks at the pixels. Turning
  // the screen into colours every refresh is most of what an idle headless
  // run would cost.
  virtual bool WantsPixels(std::uint32_t deviceMs) {
    (void)deviceMs;
    return true;
  }

  // Samples the wave device has just played: unsigned 8-bit mono, begun at
  // startUs of device time. Microseconds, not milliseconds: the device's
  // silences between buffers are a fraction of a millisecond, and a host
  // that places the sound in time needs them to the sample.
  virtual void PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                         int sampleRate) = 0;

  // Appends the input that is due by deviceMs. Called once per refresh.
  virtual void TakeInput(std::uint32_t deviceMs, std::vector<HostEvent>& out) = 0;

  // A message box: the window host shows it, the headless host prints it.
  virtual void ShowMessage(const std::u16string& text, const std::u16string& caption) = 0;

  // The program's window got a title or an icon (0xAARRGGBB, top row first).
  virtual void SetTitle(const std::u16string& title) { (void)title; }
  virtual void SetIcon(const std::uint32_t* argb, int width, int height) {
    (void)argb, (void)width, (void)height;
  }

  // Another copy of the program asked for this one's window to come forward.
  virtual void Raise() {}
};

}  // namespace platform
