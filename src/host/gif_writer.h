// Animated GIF of the device screen: one global palette of at most 256
// colours (at 8 bits per pixel the device never shows more), each frame the
// rectangle that changed, identical frames merged into a longer delay.
// The palette goes into the file before any frame that uses it, and is
// brought up to date in place when new colours appear, so a file cut short
// still shows every frame it holds. Written to a stream that cannot seek,
// the palette is fixed once written and later colours take the nearest.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/output_file.h"

namespace host {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter() = default;

  // Written beside path until Close puts it in place (see OutputFile).
  bool Open(const std::string& path, int width, int height, std::string* error);
  // A frame of 0x00RRGGBB pixels shown for delayCs hundredths of a second.
  bool AddFrame(const std::uint32_t* rgb, int delayCs);
  // Writes the last frame and the trailer and puts the file in place.
  bool Close(std::string* error);
  // Removes what was written; path is untouched.
  void Discard() { file_.Discard(); }

 private:
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };

  std::uint8_t IndexOf(std::uint32_t colour);
  bool FlushPending();
  bool WriteHead();
  bool WritePalette(bool inHead);
  bool Put(const void* bytes, std::size_t count);

  OutputFile file_;
  int width_ = 0;
  int height_ = 0;
  bool failed_ = false;
  int reason_ = 0;  // errno of the first failed write
  bool headWritten_ = false;
  std::size_t coloursWritten_ = 0;  // palette entries already in the file
  bool paletteFixed_ = false;       // a stream: no going back to add colours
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
