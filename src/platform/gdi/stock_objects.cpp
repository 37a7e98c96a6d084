#include "platform/gdi/stock_objects.h"

#include <memory>

namespace platform::detail {
namespace {

Brush* StockBrush(DeviceState& s, COLORREF colour) {
  auto brush = std::make_unique<Brush>();
  brush->colour = colour;
  brush->stock = true;
  return Adopt(s, std::move(brush));
}

}  // namespace

void CreateStockObjects(DeviceState& s) {
  s.gdi.whiteBrush = StockBrush(s, RGB(255, 255, 255));
  s.gdi.blackBrush = StockBrush(s, RGB(0, 0, 0));
  auto stockBitmap = std::make_unique<Bitmap>();
  stockBitmap->width = stockBitmap->height = 1;
  stockBitmap->stride = 4;
  stockBitmap->pixels.assign(4, 0);
  s.gdi.stockBitmap = Adopt(s, std::move(stockBitmap));
  auto defaultPalette = std::make_unique<Palette>();
  defaultPalette->entries.assign(s.gdi.screen.systemPalette.begin(),
                                 s.gdi.screen.systemPalette.end());
  s.gdi.defaultPalette = Adopt(s, std::move(defaultPalette));
}

}  // namespace platform::detail
