// Surface-to-back-buffer blits, cut at the source's edges and clipped.
#include <algorithm>

#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/row_copy.h"
#include "graphics/surface.h"

#include "platform/forbidden.h"

void BlitSurface(std::int32_t dx, std::int32_t dy, std::int32_t width, std::int32_t height,
                 const Surface* source, std::int32_t sx, std::int32_t sy) {
  if (source == nullptr || NoBackBuffer()) return;
  // Mended: 64-bit edges, so a far-off destination cannot wrap into view.
  std::int64_t w = width;
  std::int64_t h = height;
  // Cuts the copy at the source's right and bottom edges: with a source 100 wide, sx 90 and width
  // 20, w becomes 10.
  if (std::int64_t{sx} + w > source->width) w = std::int64_t{source->width} - sx;
  if (std::int64_t{sy} + h > source->height) h = std::int64_t{source->height} - sy;
  const std::int64_t left = std::max<std::int64_t>(dx, 0);
  const std::int64_t top = std::max<std::int64_t>(dy, 0);
  const std::int64_t right = std::min<std::int64_t>(dx + w - 1, Graphics.backBuffer->width - 1);
  const std::int64_t bottom = std::min<std::int64_t>(dy + h - 1, Graphics.backBuffer->height - 1);
  // A rectangle wholly off the back buffer, or left with zero or negative size after the cuts,
  // draws nothing.
  if (right < left || bottom < top) return;
  const RowCopier copy = RowCopiers[source->key == NoKey ? 1 : 0];
  // Both pointers start at the clipped rectangle's bottom-left corner. In the source, that corner
  // moves by as much as clipping moved the destination: dx -3 gives left 0, so reading starts 3
  // columns right of sx, and with w 10 the copy is 7 columns wide.
  std::uint8_t* to =
      BackPixelAddress(static_cast<std::int32_t>(left), static_cast<std::int32_t>(bottom));
  const std::uint8_t* from =
      SurfacePixelAddress(source, static_cast<std::int32_t>(sx + (left - dx)),
                          static_cast<std::int32_t>(sy + (bottom - dy)));
  copy(to, from, static_cast<std::int32_t>(right - left + 1),
       static_cast<std::int32_t>(bottom - top + 1), SurfaceStride(Graphics.backBuffer->width),
       SurfaceStride(source->width), source->key);
}
