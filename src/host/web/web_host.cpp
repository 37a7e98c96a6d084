#include "host/web/web_host.h"

#include <utility>

#include "host/web/page_calls.h"
#include "platform/browser/device_slices.h"
#include "platform/utf.h"

namespace host {
namespace {

// A refresh closer than this to the end of the slice is the one the page
// will show.
constexpr std::uint64_t kRefreshUs = 1000000 / 60 + 1;

}  // namespace

void WebHost::RunDevice(std::function<void()> life) {
  life_ = std::move(life);
  platform::StartDeviceFiber(&WebHost::LiveOnFiber, this);
}

void WebHost::LiveOnFiber(void* host) {
  static_cast<WebHost*>(host)->life_();
}

bool WebHost::TakeFrameChanged() {
  bool changed = frameChanged_;
  frameChanged_ = false;
  return changed;
}

bool WebHost::WantsPixels(std::uint32_t deviceMs) {
  return std::uint64_t{deviceMs} * 1000 + kRefreshUs > sliceEndUs_;
}

void WebHost::ShowFrame(std::uint32_t deviceMs, const std::uint32_t* rgb, int width, int height) {
  (void)deviceMs;
  ++frames_;
  if (rgb == nullptr || width <= 0 || height <= 0) return;
  // The page's canvas takes the size of whatever screen the device has.
  width_ = width;
  height_ = height;
  rgba_.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = rgba_.data();
  for (int i = 0; i < width * height; ++i) {
    std::uint32_t pixel = rgb[i];
    *out++ = static_cast<std::uint8_t>(pixel >> 16);
    *out++ = static_cast<std::uint8_t>(pixel >> 8);
    *out++ = static_cast<std::uint8_t>(pixel);
    *out++ = 0xFF;
  }
  frameChanged_ = true;
}

void WebHost::PlaySound(std::uint64_t startUs, const std::uint8_t* samples, std::size_t count,
                        int sampleRate) {
  // The page schedules each buffer at its start on the device's timeline;
  // microseconds keep the device's short gaps between buffers.
  soundSamples_ += page::PlaySound(samples, count, sampleRate, static_cast<double>(startUs) / 1e6);
}

void WebHost::TakeInput(std::uint32_t deviceMs, std::vector<platform::HostEvent>& out) {
  input_.TakeDue(deviceMs, out);
}

void WebHost::ShowMessage(const std::u16string& text, const std::u16string& caption) {
  page::ShowMessage(platform::Utf8(text), platform::Utf8(caption));
}

void WebHost::SetTitle(const std::u16string& title) {
  page::SetTitle(platform::Utf8(title));
}

void WebHost::SetIcon(const std::uint32_t* argb, int width, int height) {
  if (width > 0 && height > 0) page::SetIcon(argb, width, height);
}

}  // namespace host
