// The screen as the video encoder takes it: planar yuv420p, BT.601 studio
// range (Y 16..235, U and V 16..240), the colours of each 2 x 2 block
// averaged for its U and V. Converting here rather than in ffmpeg halves
// the bytes through the pipe and spares ffmpeg its slower general scaler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Bytes of one frame: the Y plane, then U and V of ceil(w/2) x ceil(h/2).
std::size_t Yuv420Size(int width, int height);

// rgb: 0x00RRGGBB pixels, row after row. An odd last column or row pairs
// with itself for U and V.
void ToYuv420(const std::uint32_t* rgb, int width, int height, std::uint8_t* out);

}  // namespace host
