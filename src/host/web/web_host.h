// The device in a browser page: the screen as RGBA for the page's canvas,
// sound through the page's WebAudio, input from the page's events.
//
// Everything runs on the page's one thread: the device calls these from its
// fibers during a slice, the page reads the frame between slices.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/run/boot.h"
#include "host/run/input_queue.h"

namespace host {

class WebHost : public BootHost {
 public:
  explicit WebHost(InputQueue& input) : input_(input) {}

  // The slice about to run ends at this device time: only the refresh
  // nearest the end is turned into pixels.
  void SliceEndsAt(std::uint64_t deviceUs) { sliceEndUs_ = deviceUs; }

  // The last screen shown, Width() x Height() RGBA bytes (none before the
  // first); whether it changed since the last call.
  const std::uint8_t* Rgba() const { return rgba_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool TakeFrameChanged();

  double Frames() const { return static_cast<double>(frames_); }
  double SoundSamples() const { return static_cast<double>(soundSamples_); }

  // The device's life goes on the page's device fiber, run a slice at a
  // time from the page's animation frames.
  void RunDevice(std::function<void()> life) override;

  bool WantsPixels(std::uint32_t deviceMs) override;
  void ShowFrame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) override;
  void PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                 int sampleRate) override;
  void TakeInput(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out) override;
  void ShowMessage(const std::u16string& text, const std::u16string& caption) override;
  void SetTitle(const std::u16string& title) override;
  void SetIcon(const std::uint32_t* argb, int width, int height) override;

 private:
  static void LiveOnFiber(void* host);

  InputQueue& input_;
  std::function<void()> life_;
  std::uint64_t sliceEndUs_ = 0;
  std::vector<std::uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
  bool frameChanged_ = false;
  std::uint64_t frames_ = 0;
  std::uint64_t soundSamples_ = 0;
};

}  // namespace host
