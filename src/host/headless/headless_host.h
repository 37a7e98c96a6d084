// The device without a window: its screen and sound go only to the capture,
// its input comes only from the script, and message boxes are printed.
#pragma once

#include <functional>
#include <mutex>
#include <ostream>
#include <string>

#include "host/outputs/capture.h"
#include "host/run/boot.h"
#include "host/run/input_queue.h"

namespace host {

class HeadlessHost : public BootHost {
 public:
  HeadlessHost(Capture& capture, InputQueue& input, std::ostream& messages)
      : capture_(capture), input_(input), messages_(messages) {}

  // The device lives on the calling thread.
  void RunDevice(std::function<void()> life) override { life(); }

  void ShowFrame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) override;
  bool WantsPixels(std::uint32_t deviceMs) override;
  void PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                 int sampleRate) override;
  void TakeInput(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out) override;
  void ShowMessage(const std::u16string& text, const std::u16string& caption) override;
  void SetTitle(const std::u16string& title) override;

  std::string Title() const;

 private:
  Capture& capture_;
  InputQueue& input_;
  std::ostream& messages_;
  mutable std::mutex mutex_;
  std::string title_;
};

}  // namespace host
