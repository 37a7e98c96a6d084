// Animated GIF of the device screen: one global palette of at most 256
// colours (at 8 bits per pixel the device never shows more), each frame the
// rectangle that changed, identical frames merged into a longer delay.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  bool Open(const std::string& path, int width, int height, std::string* error);
  // A frame of 0x00RRGGBB pixels shown for delayCs hundredths of a second.
  bool AddFrame(const std::uint32_t* rgb, int delayCs);
  // Writes the last frame and the palette that the frames ended up using.
  bool Close(std::string* error);

 private:
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };

  std::uint8_t IndexOf(std::uint32_t colour);
  bool FlushPending();
  bool Put(const void* bytes, std::size_t count);

  std::FILE* file_ = nullptr;
  std::string path_;
  int width_ = 0;
  int height_ = 0;
  bool failed_ = false;
  std::vector<std::uint32_t> palette_;
  std::unordered_map<std::uint32_t, std::uint8_t> indexOf_;
  std::vector<std::uint8_t> shown_;    // the canvas after the last written frame
  std::vector<std::uint8_t> pending_;  // the frame waiting for its full delay
  bool hasShown_ = false;
  bool hasPending_ = false;
  int pendingDelay_ = 0;
};

// GIF's variable-length LZW over palette indices with 8-bit roots, packed
// into the format's sub-blocks (without the leading minimum code size byte).
std::vector<std::uint8_t> GifLzw(const std::uint8_t* indices, std::size_t count);

}  // namespace host
