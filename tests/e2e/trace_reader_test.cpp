// Reading trace lines: the device's flat objects, escapes as JSON means them,
// and anything else refused.
#include "trace_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(TraceReader, ReadsTheDevicesFlatObjects) {
  const auto event = ParseTraceLine(
      R"({"t":16667,"call":"BitBlt","rect":[0,0,640,240],"class":"caf\u00e9 \"x\"","ok":true})");
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->Us(), 16667);
  EXPECT_EQ(event->Ms(), 16);
  EXPECT_EQ(event->Str("call"), "BitBlt");
  EXPECT_EQ(event->Array("rect"), (std::vector<long long>{0, 0, 640, 240}));
  // A \u escape is a character, written back as UTF-8.
  EXPECT_EQ(event->Str("class"), "caf\xC3\xA9 \"x\"");
  EXPECT_EQ(event->Str("ok"), "true");
  EXPECT_EQ(event->Num("missing", 7), 7);
}

TEST(TraceReader, RefusesWhatTheDeviceNeverWrites) {
  for (const char* line : {"", "[1,2]", "{\"a\":", "{\"a\":{\"b\":1}}", "{\"a\":[\"x\"]}"}) {
    EXPECT_FALSE(ParseTraceLine(line).has_value()) << line;
  }
}

}  // namespace
