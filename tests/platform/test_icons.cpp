// Icons from resources: the group picks an image by size, the image is an
// 8-bit DIB of doubled height with an AND mask; the host shows the class icon.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/little_endian.h"
#include "platform/device.h"
#include "recording_host.h"

namespace {

using files::Put16;
using files::Put32;

// A size x size icon image: colour 1 (red) everywhere, the top-left pixel
// masked out (transparent).
std::vector<std::uint8_t> IconImage(int size) {
  std::vector<std::uint8_t> v;
  Put32(v, 40);
  Put32(v, static_cast<std::uint32_t>(size));
  Put32(v, static_cast<std::uint32_t>(2 * size));
  Put16(v, 1);
  Put16(v, 8);
  for (int i = 0; i < 6; ++i) Put32(v, 0);  // compression .. important colours
  Put32(v, 0);                              // colour 0: black
  Put32(v, 0x00FF0000);                     // colour 1: red (b, g, r, 0)
  for (int i = 2; i < 256; ++i) Put32(v, 0);
  v.insert(v.end(), static_cast<std::size_t>(size * size), 1);
  int maskRow = (size + 31) / 32 * 4;
  for (int row = 0; row < size; ++row) {  // bottom-up: the last row stored is the top
    for (int b = 0; b < maskRow; ++b) v.push_back(row == size - 1 && b == 0 ? 0x80 : 0);
  }
  return v;
}

std::vector<std::uint8_t> Group() {
  std::vector<std::uint8_t> v;
  Put16(v, 0);
  Put16(v, 1);
  Put16(v, 2);
  for (int size : {16, 32}) {
    v.push_back(static_cast<std::uint8_t>(size));
    v.push_back(static_cast<std::uint8_t>(size));
    v.push_back(0);
    v.push_back(0);
    Put16(v, 1);
    Put16(v, 8);
    Put32(v, static_cast<std::uint32_t>(IconImage(size).size()));
    Put16(v, size == 16 ? 2 : 1);
  }
  return v;
}

LRESULT IconWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Icons, ClassIconGoesToTheHostAndSmallIconsLoadBySize) {
  const auto group = Group();
  const auto big = IconImage(32);
  const auto small = IconImage(16);
  const platform::EmbeddedResource entries[] = {
      {"#14", 1, group.data(), group.size()},
      {"#3", 1, big.data(), big.size()},
      {"#3", 2, small.data(), small.size()},
  };
  test::RecordingHost host;
  platform::DeviceConfig config;
  config.resources = {entries, 3};
  config.host = &host;
  platform::Device device{config};

  WNDCLASSW c{};
  c.lpfnWndProc = IconWindowProc;
  c.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(1));
  ASSERT_NE(c.hIcon, nullptr);
  c.lpszClassName = u"Iconic";
  RegisterClassW(&c);
  HWND w = CreateWindowExW(0, u"Iconic", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(host.iconWidth, 32);
  EXPECT_EQ(host.icon[0], 0x00000000u);  // masked: transparent
  EXPECT_EQ(host.icon[1], 0xFFFF0000u);  // opaque red
  EXPECT_EQ(host.icon[32 * 31 + 31], 0xFFFF0000u);

  HANDLE smallIcon = LoadImageW(nullptr, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
  ASSERT_NE(smallIcon, nullptr);
  SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  EXPECT_EQ(host.iconWidth, 32);  // the class icon stays
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(2)), nullptr);
}

}  // namespace
