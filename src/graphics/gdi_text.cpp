// Text through GDI, on an opaque box exactly the text's size.
#include "graphics/screen_output.h"

#include "platform/forbidden.h"

void DrawGdiText(HDC dc, int x, int y, LPCWSTR text, int count) {
  SIZE size = {0, 0};
  GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, &size);
  RECT box;
  SetRect(&box, 0, 0, size.cx, size.cy);
  OffsetRect(&box, x, y);
  ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, text, static_cast<UINT>(count), nullptr);
}
