#include "platform/gdi/gdi_surface.h"

#include <algorithm>

#include "platform/kernel/pace.h"
#include "platform/kernel/scheduler.h"

namespace platform::detail {

bool TargetOf(DeviceState& state, const Dc& dc, DrawTarget& target) {
  target = DrawTarget{};
  switch (dc.dcKind) {
    case DcKind::Memory:
      if (dc.bitmap == nullptr || dc.bitmap == state.gdi.stockBitmap) return false;
      target.bitmap = dc.bitmap;
      target.clip = {0, 0, dc.bitmap->width, dc.bitmap->height};
      return true;
    case DcKind::Screen:
      target.clip = {0, 0, state.gdi.screen.width, state.gdi.screen.height};
      return true;
    case DcKind::Window: {
      if (dc.window == nullptr || dc.window->destroyed) return false;
      const RECT& r = dc.window->rect;
      target.originX = r.left;
      target.originY = r.top;
      target.clip = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0),
                     std::min<LONG>(r.right, state.gdi.screen.width),
                     std::min<LONG>(r.bottom, state.gdi.screen.height)};
      return true;
    }
  }
  return false;
}

bool ClipBox(const RECT& clip, int& x, int& y, int& width, int& height) {
  if (width <= 0 || height <= 0) return false;
  int left = std::max<int>(x, clip.left), top = std::max<int>(y, clip.top);
  int right = std::min<int>(x + width, clip.right), bottom = std::min<int>(y + height, clip.bottom);
  if (right <= left || bottom <= top) return false;
  x = left;
  y = top;
  width = right - left;
  height = bottom - top;
  return true;
}

void ChargeScreen(DeviceState& state, std::unique_lock<std::mutex>& lock, long width, long rows) {
  if (width <= 0 || rows <= 0) return;
  const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows);
  const std::uint64_t bytes = (pixels * static_cast<std::uint64_t>(state.gdi.screen.depth) + 7) / 8;
  PayCycles(state, lock,
            pixels * kScreenCyclesPerPixel + bytes * kDisplayBusCyclesPerByte +
                static_cast<std::uint64_t>(rows) * kScreenCyclesPerRow);
}

Dc* DcOf(DeviceState& state, HDC dc) {
  return As<Dc>(state, dc, ObjectKind::Dc);
}

}  // namespace platform::detail
