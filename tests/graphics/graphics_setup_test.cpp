/*
 * Exercises graphics set-up, presentation and shutdown against a simulated platform::Device whose
 * configuration picks the colour depth, where video memory answers and which allocation fails. The
 * GraphicsSetup fixture boots one device per test or per loop case and, through Finish, shuts
 * graphics down on that device before discarding it and resetting the screen record. Tests then
 * read the device's screen as palette indices or RGB, its system palette and a trace of its calls
 * to see what set-up and Present produced.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "output_settings.h"
#include "platform/device.h"
#include "words/app_words.h"

namespace {

// Output settings as before any set-up, and the window inactive.
void ResetSettings() {
  ResetOutputSettings();
  // Left inactive, so only tests that set AppActive themselves see an active window.
  AppActive = 0;
}

// Each test boots its own device; tear-down frees the graphics globals on
// it before it goes.
class GraphicsSetup : public ::testing::Test {
 protected:
  platform::Device& Boot(const platform::DeviceConfig& config = {}) {
    // Finishing first means two devices never exist at once and the old one's graphics go with it.
    Finish();
    device_ = std::make_unique<platform::Device>(config);
    return *device_;
  }
  // Another handheld in place of this one, the graphics globals left as
  // this one's set-up and shutdown made them.
  platform::Device& BootAnother(const platform::DeviceConfig& config) {
    // Unlike Boot, the screen record is not reset here, so the next SetupGraphics starts from what
    // the first device's set-up left.
    ShutdownGraphics();
    device_.reset();
    device_ = std::make_unique<platform::Device>(config);
    return *device_;
  }
  void Finish() {
    // Graphics are shut down while the device they were made on still exists.
    if (device_ != nullptr) ShutdownGraphics();
    device_.reset();
    ResetSettings();
  }
  void SetUp() override { ResetSettings(); }
  void TearDown() override { Finish(); }

 private:
  std::unique_ptr<platform::Device> device_;
};

// White as the screen holds it: entry 255 of the system palette in use
// before set-up realises the program's own, where 255 is (224, 224, 192).
constexpr std::uint8_t WhiteIndex = 255;
// White in RGB terms, for tests that read the screen as colours rather than indices.
constexpr std::uint32_t White = 0xFFFFFF;

TEST_F(GraphicsSetup, GdiOutputMakesEverythingAndPaintsWait) {
  platform::Device& device = Boot();
  SetupGraphics(640, 240, nullptr);
  EXPECT_EQ(Graphics.screen.outputMode, OUTPUT_GDI);
  ASSERT_NE(Graphics.backBuffer, nullptr);
  EXPECT_NE(Graphics.backDC, nullptr);
  ASSERT_NE(Graphics.demoPalette, nullptr);
  ASSERT_NE(Graphics.paletteEntries, nullptr);
  EXPECT_EQ(Graphics.screen.width, 640);
  EXPECT_EQ(Graphics.screen.height, 240);
  EXPECT_EQ(Graphics.backBuffer->width, 640);
  EXPECT_EQ(Graphics.backBuffer->height, 240);
  EXPECT_EQ(Graphics.paletteEntries[0xE0].peRed, 224);
  EXPECT_EQ(Graphics.paletteEntries[0xFF].peBlue, 192);

  // White everywhere except the text box at the top left, which has ink.
  const std::vector<std::uint8_t> bytes = device.ScreenBytes();
  SIZE size = {};
  HDC screen = GetDC(nullptr);
  // The measured extent of Wait... bounds the top-left box where the message may leave ink.
  ASSERT_TRUE(GetTextExtentExPointW(screen, u"Wait...", 7, 0, nullptr, nullptr, &size));
  ReleaseDC(nullptr, screen);
  ASSERT_GT(size.cx, 0);
  ASSERT_GT(size.cy, 0);
  int ink = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inBox = x < size.cx && y < size.cy;
      // Screen bytes hold one index per pixel, in rows of 640 from the top.
      const std::uint8_t pixel = bytes[static_cast<std::size_t>(y) * 640 + x];
      if (!inBox) {
        ASSERT_EQ(pixel, WhiteIndex) << x << "," << y;
      }
      if (inBox && pixel != WhiteIndex) ++ink;
    }
  }
  EXPECT_GT(ink, 0);
  // The program's palette is the one the screen now uses.
  EXPECT_EQ(device.SystemPaletteEntry(0xE0).peRed, 224);
  EXPECT_EQ(device.SystemPaletteEntry(0xE0).peGreen, 0);
}

TEST_F(GraphicsSetup, GdiPresentCopiesEvenWhenInactive) {
  platform::Device& device = Boot();
  SetupGraphics(640, 240, nullptr);
  ASSERT_NE(Graphics.backBuffer, nullptr);
  for (int y = 0; y < 240; ++y) {
    // Every back buffer byte gets 0xE0, so the buffer's row order does not matter here.
    for (int x = 0; x < 640; ++x) Graphics.backBuffer->bits[y * 640 + x] = 0xE0;
  }
  AppActive = 0;
  HDC screen = GetDC(nullptr);
  // The rectangle covers x 100..109 and y 50..54; with AppActive at 0 the GDI path must still copy
  // it.
  Present(screen, 100, 50, 10, 5);
  ReleaseDC(nullptr, screen);
  const std::vector<std::uint32_t> rgb = device.ScreenRgb();
  EXPECT_EQ(rgb[50 * 640 + 100] & 0xFFFFFF, 0xE00000u);
  EXPECT_EQ(rgb[54 * 640 + 109] & 0xFFFFFF, 0xE00000u);
  const std::vector<std::uint8_t> bytes = device.ScreenBytes();
  // Each of these four pixels sits just outside one side of the rectangle.
  EXPECT_EQ(bytes[55 * 640 + 109], WhiteIndex);
  EXPECT_EQ(bytes[54 * 640 + 110], WhiteIndex);
  EXPECT_EQ(bytes[49 * 640 + 100], WhiteIndex);
  EXPECT_EQ(bytes[50 * 640 + 99], WhiteIndex);
}

TEST_F(GraphicsSetup, DirectPresentWritesIndicesOrGreys) {
  struct Case {
    int depth;
    std::uint8_t index;
    int value;  // device pixel value of that index
  };
  // At 8 bits the expected value is the index; at 2 and 4 bits it is the entry's grey level
  // shifted right by 6 or 4, e.g. entry 0x03 with grey 42 gives 42 >> 4 = 2 at 4 bits.
  for (const Case c : {Case{8, 0xE0, 0xE0}, Case{2, 0x49, 1}, Case{2, 0xE0, 2}, Case{4, 0x03, 2},
                       Case{4, 0xFF, 15}}) {
    SCOPED_TRACE(::testing::Message() << c.depth << " bpp, index " << int{c.index});
    platform::DeviceConfig config;
    config.depth = c.depth;
    config.videoAddress = platform::kVideoAtCandidate;
    platform::Device& device = Boot(config);
    SetupGraphics(640, 240, nullptr);
    ASSERT_EQ(Graphics.screen.outputMode, OUTPUT_DIRECT);
    ASSERT_NE(Graphics.backBuffer, nullptr);
    for (int i = 0; i < 640 * 240; ++i) Graphics.backBuffer->bits[i] = c.index;
    AppActive = 1;
    Present(nullptr, 0, 0, 640, 240);
    const std::vector<std::uint8_t> bytes = device.ScreenBytes();
    const int perByte = 8 / c.depth;
    int byte = 0;
    // Repeats the value in every position of a byte: 1 at 2 bits gives 0b01010101, 15 at 4 bits
    // gives 0xFF.
    for (int k = 0; k < perByte; ++k) byte = (byte << c.depth) | c.value;
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], byte) << i;
  }
}

// A palette of 256 equal entries, as a caller might hand one in.
HPALETTE FlatPalette(BYTE level) {
  // Four header bytes plus 256 four-byte entries, every byte set to level, so each entry reads
  // (level, level, level); the two header fields are written over next.
  std::vector<BYTE> block(4 + 256 * 4, level);
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  return CreatePalette(logical);
}

int Count(const std::string& text, const std::string& word) {
  int n = 0;
  // Searching again from at + 1 also counts overlapping occurrences.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++n;
  }
  return n;
}

TEST_F(GraphicsSetup, PaletteHandedInIsUsedOrDeleted) {
  struct Case {
    std::uintptr_t video;
    OutputMode mode;
    BYTE blueOfEntry3;  // 0x20 from the flat palette, 192 from our own
    int deletes;        // palettes deleted during set-up
  };
  // Only the own-palette mode puts the program's palette in place of the caller's: entry 3 then
  // has blue 192 instead of 0x20, and the handed-in palette is deleted once.
  for (const Case c :
       {Case{platform::kVideoHidden, OUTPUT_GDI, 0x20, 0},
        Case{platform::kVideoAtCandidate, OUTPUT_DIRECT, 0x20, 0},
        Case{platform::kVideoForcingOwnPalette, OUTPUT_DIRECT_OWN_PALETTE, 192, 1}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    std::ostringstream trace;
    platform::DeviceConfig config;
    config.videoAddress = c.video;
    config.traceStream = &trace;
    Boot(config);
    HPALETTE handedIn = FlatPalette(0x20);
    ASSERT_NE(handedIn, nullptr);
    // Only trace text written during set-up is counted, not the boot or the palette's creation.
    const std::size_t before = trace.str().size();
    SetupGraphics(640, 240, handedIn);
    EXPECT_EQ(Graphics.screen.outputMode, c.mode);
    ASSERT_NE(Graphics.paletteEntries, nullptr);
    EXPECT_EQ(Graphics.paletteEntries[0x03].peBlue, c.blueOfEntry3);
    // The replaced palette is deleted rather than leaked.
    EXPECT_EQ(Count(trace.str().substr(before), "DeleteObject"), c.deletes);
    Finish();
  }
}

TEST_F(GraphicsSetup, ASecondSetUpForgetsTheFirstHandheldsVideoMemory) {
  struct Case {
    std::uintptr_t video;
    int depth;
  };
  // The second device either hides its video memory or runs at 16 bits; both must leave set-up on
  // GDI.
  for (const Case c : {Case{platform::kVideoHidden, 8}, Case{platform::kVideoAtCandidate, 16}}) {
    SCOPED_TRACE(::testing::Message() << "second handheld at depth " << c.depth);
    platform::DeviceConfig first;
    first.videoAddress = platform::kVideoAtCandidate;
    Boot(first);
    SetupGraphics(640, 240, nullptr);
    ASSERT_EQ(Graphics.screen.outputMode, OUTPUT_DIRECT);
    platform::DeviceConfig second;
    second.videoAddress = c.video;
    second.depth = c.depth;
    BootAnother(second);
    SetupGraphics(640, 240, nullptr);
    EXPECT_EQ(Graphics.screen.outputMode, OUTPUT_GDI);
    // A pointer kept from the first device would still point into its released video memory.
    EXPECT_EQ(Graphics.screen.videoMemory, nullptr);
    HDC screen = GetDC(nullptr);
    Present(screen, 0, 0, 640, 240);  // through GDI, not into the first one's memory
    ReleaseDC(nullptr, screen);
    Finish();
  }
}

TEST_F(GraphicsSetup, ShutdownTwiceAndAfterEveryEarlyStop) {
  // Allocations in set-up: 1 logical palette, 2 palette entries, 3 surface
  // record, 4 bitmap header; 0 fails none.
  struct Case {
    long failAlloc;
    bool palette, entries, back;
  };
  // A failed palette still lets the entries and back buffer be made; a failed entries block stops
  // set-up before the back buffer; failing the surface record or bitmap header leaves no back
  // buffer.
  for (const Case c :
       {Case{0, true, true, true}, Case{1, false, true, true}, Case{2, true, false, false},
        Case{3, true, true, false}, Case{4, true, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "failing allocation " << c.failAlloc);
    platform::DeviceConfig config;
    config.failAlloc = c.failAlloc;
    Boot(config);
    SetupGraphics(640, 240, nullptr);
    EXPECT_EQ(Graphics.demoPalette != nullptr, c.palette);
    EXPECT_EQ(Graphics.paletteEntries != nullptr, c.entries);
    EXPECT_EQ(Graphics.backBuffer != nullptr, c.back);
    EXPECT_EQ(Graphics.backDC != nullptr, c.back);
    // Taken before shutdown, since shutdown clears the globals that hold them.
    HBITMAP bitmap = Graphics.backBuffer != nullptr ? Graphics.backBuffer->bitmap : nullptr;
    HPALETTE palette = Graphics.demoPalette;
    ShutdownGraphics();
    // The bitmap was freed while Graphics.backDC still held it: the device refused,
    // and it stays, no longer selected anywhere.
    BITMAP info;
    if (bitmap != nullptr) {
      // GetObjectW still describing the bitmap shows it was not destroyed.
      EXPECT_EQ(GetObjectW(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
      HDC dc = CreateCompatibleDC(nullptr);
      EXPECT_NE(SelectObject(dc, bitmap), nullptr) << "Graphics.backDC let go of it";
      DeleteDC(dc);
    }
    WORD entries = 0;
    if (palette != nullptr) {
      // Zero from GetObjectW shows the palette handle is gone.
      EXPECT_EQ(GetObjectW(palette, sizeof(entries), &entries), 0);
    }
    EXPECT_EQ(Graphics.backBuffer, nullptr);
    EXPECT_EQ(Graphics.backDC, nullptr);
    EXPECT_EQ(Graphics.demoPalette, nullptr);
    EXPECT_EQ(Graphics.paletteEntries, nullptr);
    // A second shutdown, with every global already null, must change nothing.
    ShutdownGraphics();
    EXPECT_EQ(Graphics.backBuffer, nullptr);
  }
}

TEST_F(GraphicsSetup, GdiTextSitsOnAnOpaqueBoxOfItsSize) {
  platform::Device& device = Boot();
  HDC screen = GetDC(nullptr);
  RECT all;
  SetRect(&all, 0, 0, 640, 240);
  // Black everywhere first, so any pixel the text call touches stands out.
  FillRect(screen, &all, GetStockObject(BLACK_BRUSH));
  SIZE size = {};
  ASSERT_TRUE(GetTextExtentExPointW(screen, u"Hi", 2, 0, nullptr, nullptr, &size));
  // Drawn at (30, 40); the extent measured above gives the box it may cover.
  DrawGdiText(screen, 30, 40, u"Hi", 2);
  ReleaseDC(nullptr, screen);
  const std::vector<std::uint32_t> rgb = device.ScreenRgb();
  // The background colour (white by default) fills the box's border pixels
  // somewhere; outside the box the screen stays black.
  int lit = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inBox = x >= 30 && x < 30 + size.cx && y >= 40 && y < 40 + size.cy;
      const std::uint32_t pixel = rgb[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFF;
      if (!inBox) {
        ASSERT_EQ(pixel, 0u) << x << "," << y;
      }
      // White pixels inside show the background was painted, not just the glyphs.
      if (inBox && pixel == White) ++lit;
    }
  }
  EXPECT_GT(lit, 0);
}

}  // namespace
