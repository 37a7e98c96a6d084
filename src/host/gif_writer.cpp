#include "host/gif_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr long kPaletteOffset = 13;  // right after the logical screen descriptor
constexpr int kPaletteEntries = 256;
constexpr int kMaxDelayCs = 65535;

void PutLe16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

bool GifWriter::Put(const void* bytes, std::size_t count) {
  if (!failed_ && std::fwrite(bytes, 1, count, file_.Stream()) != count) {
    failed_ = true;
    reason_ = errno;
  }
  return !failed_;
}

bool GifWriter::Open(const std::string& path, int width, int height, std::string* error) {
  width_ = width;
  height_ = height;
  failed_ = headWritten_ = paletteFixed_ = hasShown_ = hasPending_ = false;
  reason_ = 0;
  coloursWritten_ = 0;
  palette_.clear();
  indexOf_.clear();
  return file_.Open(path, error);
}

// The header and the palette as known now; written with the first frame,
// whose colours are then known.
bool GifWriter::WriteHead() {
  headWritten_ = true;
  std::vector<std::uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(head, width_);
  PutLe16(head, height_);
  head.push_back(0xF7);  // a global table of 256 colours, 8 bits per primary
  head.push_back(0);     // background colour
  head.push_back(0);     // square pixels
  if (!Put(head.data(), head.size())) return false;
  if (file_.InPlace()) paletteFixed_ = true;
  if (!WritePalette(true)) return false;
  // Loop for ever.
  const std::uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                               'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  return Put(loop, sizeof loop);
}

// The whole table at its place after the screen descriptor: right here
// while the head is being written, else by going back to it.
bool GifWriter::WritePalette(bool inHead) {
  std::array<std::uint8_t, kPaletteEntries * 3> table{};
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    table[i * 3 + 0] = static_cast<std::uint8_t>(palette_[i] >> 16);
    table[i * 3 + 1] = static_cast<std::uint8_t>(palette_[i] >> 8);
    table[i * 3 + 2] = static_cast<std::uint8_t>(palette_[i]);
  }
  std::FILE* stream = file_.Stream();
  if (!inHead && !failed_ && std::fseek(stream, kPaletteOffset, SEEK_SET) != 0) {
    failed_ = true;
    reason_ = errno;
  }
  Put(table.data(), table.size());
  if (!inHead && !failed_ && std::fseek(stream, 0, SEEK_END) != 0) {
    failed_ = true;
    reason_ = errno;
  }
  coloursWritten_ = palette_.size();
  return !failed_;
}

std::uint8_t GifWriter::IndexOf(std::uint32_t colour) {
  colour &= 0xFFFFFF;
  if (auto known = indexOf_.find(colour); known != indexOf_.end()) return known->second;
  std::uint8_t index;
  if (palette_.size() < kPaletteEntries && !paletteFixed_) {
    index = static_cast<std::uint8_t>(palette_.size());
    palette_.push_back(colour);
  } else {
    // More colours than a GIF holds (16 bits per pixel): the nearest one.
    auto nearest = std::min_element(palette_.begin(), palette_.end(),
                                    [colour](std::uint32_t a, std::uint32_t b) {
                                      return Distance(a, colour) < Distance(b, colour);
                                    });
    index = static_cast<std::uint8_t>(nearest - palette_.begin());
  }
  indexOf_.emplace(colour, index);
  return index;
}

bool GifWriter::AddFrame(const std::uint32_t* rgb, int delayCs) {
  if (!file_.Stream() || failed_) return false;
  std::size_t pixels = static_cast<std::size_t>(width_) * height_;
  std::vector<std::uint8_t> frame(pixels);
  for (std::size_t i = 0; i < pixels; ++i) frame[i] = IndexOf(rgb[i]);
  if (hasPending_ && frame == pending_ && pendingDelay_ + delayCs <= kMaxDelayCs) {
    pendingDelay_ += delayCs;
    return true;
  }
  if (hasPending_ && !FlushPending()) return false;
  pending_ = std::move(frame);
  pendingDelay_ = delayCs;
  hasPending_ = true;
  return true;
}

bool GifWriter::FlushPending() {
  // The colours the frame uses are in the file before the frame is.
  if (!headWritten_) {
    if (!WriteHead()) return false;
  } else if (palette_.size() > coloursWritten_ && !WritePalette(false)) {
    return false;
  }
  // Only the rectangle that differs from what is already on the canvas.
  Rect changed{0, 0, width_, height_};
  if (hasShown_) {
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        if (pending_[i] != shown_[i]) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    // Nothing changed but time: one pixel keeps the frame and its delay.
    if (right < 0) left = right = top = bottom = 0;
    changed = {left, top, right - left + 1, bottom - top + 1};
  }
  std::vector<std::uint8_t> rect;
  rect.reserve(static_cast<std::size_t>(changed.width) * changed.height);
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    auto row = pending_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + changed.x;
    rect.insert(rect.end(), row, row + changed.width);
  }

  std::vector<std::uint8_t> out = {0x21, 0xF9, 4, 0x04};  // control: leave the frame in place
  PutLe16(out, pendingDelay_);
  out.push_back(0);  // no transparent colour
  out.push_back(0);
  out.push_back(0x2C);
  PutLe16(out, changed.x);
  PutLe16(out, changed.y);
  PutLe16(out, changed.width);
  PutLe16(out, changed.height);
  out.push_back(0);  // no local palette, not interlaced
  out.push_back(8);  // minimum code size
  std::vector<std::uint8_t> data = GifLzw(rect.data(), rect.size());
  out.insert(out.end(), data.begin(), data.end());

  shown_ = pending_;
  hasShown_ = true;
  hasPending_ = false;
  // Each whole frame reaches the file at once: one cut short shows them all.
  if (Put(out.data(), out.size()) && std::fflush(file_.Stream()) != 0) {
    failed_ = true;
    reason_ = errno;
  }
  return !failed_;
}

bool GifWriter::Close(std::string* error) {
  if (!file_.Stream()) {
    *error = "cannot write " + file_.Target() + ": it was never opened";
    return false;
  }
  if (hasPending_) FlushPending();
  if (!headWritten_) WriteHead();
  const std::uint8_t trailer = 0x3B;
  Put(&trailer, 1);
  if (failed_) {
    *error = "cannot write " + file_.Target() + ": " + std::strerror(reason_ ? reason_ : EIO);
    file_.Discard();
    return false;
  }
  return file_.Commit(error);
}

}  // namespace host
