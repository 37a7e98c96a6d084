// What a device context draws into (the screen, clipped to its window, or a
// bitmap), and what writing to the screen costs the writer.
#pragma once

#include <mutex>

#include "platform/device_state.h"

namespace platform::detail {

struct DrawTarget {
  Bitmap* bitmap = nullptr;  // null: the screen
  int originX = 0;           // DC coordinates + origin = target coordinates
  int originY = 0;
  RECT clip{};  // in target coordinates
};

// False for a memory DC without a bitmap, or a DC of a destroyed window.
bool TargetOf(DeviceState& state, const Dc& dc, DrawTarget& target);

inline std::uint8_t& BitmapPixel(Bitmap& b, int x, int y) {
  return b.pixels[static_cast<std::size_t>(b.height - 1 - y) * b.stride + x];
}

// Clips [x, x + width) x [y, y + height) to `clip`; false when empty.
bool ClipBox(const RECT& clip, int& x, int& y, int& width, int& height);

// GDI converts every pixel it writes to the screen (a load, a colour
// lookup, a store and the loop: about six cycles) and sets up every row,
// and its stores cross the display bus (pace_prices.h), all on the
// writer's CPU time.
inline constexpr std::uint64_t kScreenCyclesPerPixel = 6;
inline constexpr std::uint64_t kScreenCyclesPerRow = 40;
void ChargeScreen(DeviceState& state, std::unique_lock<std::mutex>& lock, long width, long rows);

// The DC behind a handle.
Dc* DcOf(DeviceState& state, HDC dc);

}  // namespace platform::detail
