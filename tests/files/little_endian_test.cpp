// The fields of every binary file, least significant byte first: the tests
// that read files back through these helpers rely on them.
#include "files/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(LittleEndian, FieldsAreWrittenLowByteFirst) {
  std::vector<std::uint8_t> out = {0x55};
  files::Put16(out, 0x1234);
  files::Put32(out, 0x89ABCDEF);
  files::Put16(out, 0xFFFF0102);  // a 16-bit field keeps the low half
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x55, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x02, 0x01}));
}

TEST(LittleEndian, FieldsAreReadLowByteFirstAtTheirOffset) {
  const std::vector<std::uint8_t> bytes = {0x55, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89};
  EXPECT_EQ(files::Get16(bytes, 1), 0x1234u);
  EXPECT_EQ(files::Get16(bytes, 5), 0x89ABu);
  EXPECT_EQ(files::Get32(bytes, 3), 0x89ABCDEFu);
  EXPECT_EQ(files::Get32(bytes, 0), 0xEF123455u);
}

}  // namespace
