// Resources: lookup by type name and id, integer types as "#N".
#include <gtest/gtest.h>

#include "platform/device.h"

namespace {

const std::uint8_t kPicture[] = {1, 2, 3, 4, 5};
const std::uint8_t kFont[] = {9, 9};
const platform::EmbeddedResource kEntries[] = {
    {"LZBITMAP", 1000, kPicture, sizeof kPicture},
    {"FONTHDR", 1, kFont, sizeof kFont},
    {"#2", 7, kFont, sizeof kFont},
};

TEST(Resources, FoundByTypeAndIdAndUsedInPlace) {
  platform::DeviceConfig config;
  config.resources = {kEntries, 3};
  platform::Device device{config};
  HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(1000), u"LZBITMAP");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), sizeof kPicture);
  EXPECT_EQ(LoadResource(nullptr, r), static_cast<const void*>(kPicture));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1001), u"LZBITMAP"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1000), u"FONTHDR"), nullptr);
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(2)), nullptr);
}

TEST(Resources, InstalledTableIsUsedWhenTheConfigHasNone) {
  platform::SetResourceTable({kEntries, 2});
  platform::Device device{platform::DeviceConfig{}};
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"FONTHDR"), nullptr);
  platform::SetResourceTable({nullptr, 0});
}

TEST(Resources, NoPlainBitmapsMeansLoadBitmapGivesNull) {
  platform::DeviceConfig config;
  config.resources = {kEntries, 2};
  platform::Device device{config};
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(1000)), nullptr);
}

}  // namespace
