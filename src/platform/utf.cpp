/*
 * Converts between UTF-16 and UTF-8 one code point at a time. Utf8 joins surrogate pairs and
 * encodes each code point in one to four bytes, while Utf16 reads each lead byte's high bits to
 * size the sequence and splits code points above U+FFFF into surrogate pairs.
 */
#include "platform/utf.h"

#include <cstdint>

namespace platform {

namespace {

bool IsHigh(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
      // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++i
      // consumes the low unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHigh(c) || IsLow(c)) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::uint32_t c = b;
    // The lead byte's high bits give the number of continuation bytes: three from 0xF0, two from
    // 0xE0 and one from 0xC0; any other byte is taken as a single unit of its own value.
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // 0x3F >> extra keeps the lead's payload bits: 0x07 for a four-byte lead, 0x0F for three bytes
    // and 0x1F for two.
    if (extra > 0) c = b & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
      // Each continuation byte adds six bits, so E2 82 AC gives ((0x2 << 6 | 0x2) << 6) | 0x2C =
      // 0x20AC.
      c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      // For example, 0x1F600 minus 0x10000 is 0xF600, which gives high 0xD800 + 0x3D = 0xD83D and
      // low 0xDC00 + 0x200 = 0xDE00.
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace platform
