/*
 * Sizes the message box by counting characters in system-font cells rather than measuring glyphs,
 * then centres it on the screen; width and height are each clamped to the screen.
 */
#include "platform/windows/message_box.h"

#include <algorithm>

#include "platform/gdi/system_font.h"

namespace platform::detail {
namespace {

constexpr int kMargin = 10;
constexpr int kCaptionBar = kSystemFontHeight + 6;
constexpr int kButtonRow = 28;
constexpr int kNarrowest = 120;  // room for the OK button

// Characters of the longest line and the number of lines.
void MeasureLines(const std::u16string& text, int& longest, int& lines) {
  longest = 0;
  lines = 1;
  int current = 0;
  for (char16_t c : text) {
    if (c == u'\n') {
      ++lines;
      current = 0;
      continue;
    }
    longest = std::max(longest, ++current);
  }
}

}  // namespace

RECT MessageBoxArea(const Screen& screen, const std::u16string& text,
                    const std::u16string& caption) {
  int longest = 0;
  int lines = 0;
  MeasureLines(text, longest, lines);
  const int textWidth = std::max(longest, static_cast<int>(caption.size())) * kSystemFontAdvance;
  // Margins go on both sides of the text, and the box is never narrower than kNarrowest unless the
  // screen is; since it is never wider than the screen, left below is never negative.
  const int width = std::min(screen.width, std::max(kNarrowest, textWidth + 2 * kMargin));
  const int height =
      std::min(screen.height, kCaptionBar + kMargin + lines * kSystemFontHeight + kButtonRow);
  const int left = (screen.width - width) / 2;
  const int top = (screen.height - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace platform::detail
