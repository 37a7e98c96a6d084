/*
 * Writes images as PNG files through libpng. The two public functions check the size, pack the
 * pixels into byte rows (three bytes per pixel, or one palette index per pixel) and pass them to
 * WriteFile. WriteFile opens an OutputFile, runs WriteRows into its stream, then commits the file
 * or discards it. libpng reports an error by calling OnPngError, which records the message (and
 * errno for a failed write) in the PngError given at creation and jumps back to the setjmp in
 * WriteRows. The caller gets each failure as one line in error, when error is non-null.
 */
#include "files/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/output_file.h"

namespace files {
namespace {

// What the error callback leaves for WriteFile to report; an empty message means no callback ran.
struct PngError {
  std::string message;
  int reason = 0;  // errno when a write failed
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngError*>(png_get_error_ptr(png));
  failure->message = message;
  // libpng's own writer reports a failed fwrite without its reason.
  if (std::strstr(message, "Write") != nullptr) failure->reason = errno;
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the write.
void OnPngWarning(png_structp, png_const_charp) {}

void SetError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

// Runs libpng over already-packed rows; setjmp lives here alone so that no
// object with a destructor sits between it and a longjmp.
bool WriteRows(std::FILE* file, const std::vector<png_bytep>& rows, int width, int height,
               int colorType, const std::vector<png_color>& palette, PngError* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
  if (!png) {
    failure->message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero only when OnPngError jumps back, and libpng's structures are freed
  // here. A null info also lands here with no message set, so it is reported as out of memory.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (failure->message.empty()) failure->message = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteFile(const std::string& path, std::vector<std::uint8_t>& packed, int rowBytes, int width,
               int height, int colorType, const std::vector<png_color>& palette,
               std::string* error) {
  // One pointer per row into packed, each rowBytes past the last. For an RGB image 4 wide,
  // rowBytes is 12 and row 2 starts at byte 24.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] = packed.data() + static_cast<std::size_t>(y) * rowBytes;
  }
  // Written beside the file and moved over it when whole: a failure leaves
  // what was there, and a device such as /dev/full is written, never removed.
  OutputFile file;
  std::string problem;
  if (!file.Open(path, &problem)) {
    SetError(error, problem);
    return false;
  }
  PngError failure;
  // Cleared so that a failed write that sets no errno leaves reason 0, and libpng's own message is
  // reported instead of a stale reason.
  errno = 0;
  if (!WriteRows(file.Stream(), rows, width, height, colorType, palette, &failure)) {
    // Removes only the new file beside the target, so whatever was at path stays as it was.
    file.Discard();
    SetError(error, "cannot write " + path + ": " +
                        (failure.reason != 0 ? std::strerror(failure.reason) : failure.message));
    return false;
  }
  if (!file.Commit(&problem)) {
    SetError(error, problem);
    return false;
  }
  return true;
}

// Zero or negative sizes are refused before any buffer is sized or any file is opened.
bool CheckSize(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    SetError(error, "an image needs a positive width and height");
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* rgb, int width, int height,
              std::string* error) {
  if (!CheckSize(width, height, error)) return false;
  // Each 0x00RRGGBB pixel becomes the bytes R, G, B: 0x00123456 packs as 0x12, 0x34, 0x56.
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    packed[i * 3 + 0] = static_cast<std::uint8_t>(rgb[i] >> 16);
    packed[i * 3 + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
    packed[i * 3 + 2] = static_cast<std::uint8_t>(rgb[i]);
  }
  return WriteFile(path, packed, width * 3, width, height, PNG_COLOR_TYPE_RGB, {}, error);
}

bool WritePalettePng(const std::string& path, const std::uint8_t* indices, int width, int height,
                     const std::uint32_t* palette, int paletteSize, std::string* error) {
  if (!CheckSize(width, height, error)) return false;
  if (paletteSize < 1 || paletteSize > 256) {
    SetError(error, "a palette holds 1 to 256 colours");
    return false;
  }
  std::vector<png_color> colours(static_cast<std::size_t>(paletteSize));
  for (int i = 0; i < paletteSize; ++i) {
    colours[static_cast<std::size_t>(i)] = {static_cast<png_byte>(palette[i] >> 16),
                                            static_cast<png_byte>(palette[i] >> 8),
                                            static_cast<png_byte>(palette[i])};
  }
  // Copied and then checked, so a bad index fails before any file is opened. With paletteSize 16,
  // index 16 is refused.
  std::vector<std::uint8_t> packed(indices, indices + static_cast<std::size_t>(width) * height);
  for (std::uint8_t index : packed) {
    if (index >= paletteSize) {
      SetError(error, "a pixel names colour " + std::to_string(index) + " outside the palette");
      return false;
    }
  }
  return WriteFile(path, packed, width, width, height, PNG_COLOR_TYPE_PALETTE, colours, error);
}

}  // namespace files
