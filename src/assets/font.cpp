#include "assets/font.h"

#include "assets/picture.h"

#include "platform/forbidden.h"

Font* CurrentFont = nullptr;

namespace {

// Header values read: cell height, cell width, then codes 0-126.
constexpr std::uint32_t kHeaderValuesRead = 2 + 127;

std::int16_t HeaderValue(const std::uint8_t* header, std::uint32_t index) {
  return static_cast<std::int16_t>(header[2 * index] | (header[2 * index + 1] << 8));
}

}  // namespace

Font* LoadFont(HINSTANCE instance, int id) {
  auto* font = static_cast<Font*>(LocalAlloc(LMEM_ZEROINIT, sizeof(Font)));
  if (font == nullptr) return nullptr;
  font->sheet = LoadPicture(instance, id);
  if (font->sheet == nullptr) {
    LocalFree(font);
    return nullptr;
  }
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), u"FONTHDR");
  const auto* header = resource != nullptr
                           ? static_cast<const std::uint8_t*>(LoadResource(instance, resource))
                           : nullptr;
  // A header too short for the values read is as good as none.
  if (header == nullptr || SizeofResource(instance, resource) < 2 * kHeaderValuesRead) {
    FreeSurface(font->sheet);
    LocalFree(font);
    return nullptr;
  }
  font->cellWidth = HeaderValue(header, 1);
  font->cellHeight = HeaderValue(header, 0);
  // Code 127 keeps advance 0, so its box never shows.
  for (std::uint32_t c = 0; c < 127; ++c) font->advance[c] = HeaderValue(header, 2 + c);
  SetSurfaceKey(font->sheet, 0, 0);
  return font;
}

Font* SelectFont(Font* font) {
  Font* previous = CurrentFont;
  CurrentFont = font;
  return previous;
}

std::int32_t TextWidth(const char* text) {
  const Font* font = CurrentFont;
  if (font == nullptr || text == nullptr) return 0;
  std::int32_t widest = 0;
  std::int32_t line = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p == '\n') {
      if (line > widest) widest = line;
      line = 0;
    } else if (*p < 128) {
      line += font->advance[*p];
    }
  }
  return line > widest ? line : widest;
}

void FreeFont(Font* font) {
  if (font == nullptr) font = CurrentFont;
  if (font == nullptr) return;
  FreeSurface(font->sheet);
  LocalFree(font);
}
