// The one pair of UTF-8/UTF-16 converters: surrogates, lone halves, and the
// way back.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf.h"

namespace {

TEST(Utf8, FromUtf16) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {u"DoZeze", "DoZeze"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a pair is one character
      // A lone high surrogate does not take the unit after it.
      {u"\xD83D"
       u"A",
       "\xEF\xBF\xBD"
       "A"},
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {u"\xDE00"
       u"A",
       "\xEF\xBF\xBD"
       "A"},                          // a lone low one
      {u"A\xD83D", "A\xEF\xBF\xBD"},  // a high one at the end
      {u"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf8(c.in), c.out) << c.out;
  }
}

TEST(Utf16, FromUtf8AndBack) {
  for (const std::u16string& text :
       {std::u16string(u"\\windows\\DoZeze.hist"), std::u16string(u"\u00E9\u20AC"),
        std::u16string(u"\xD83D\xDE00 x")}) {
    EXPECT_EQ(platform::Utf16(platform::Utf8(text)), text);
  }
  EXPECT_EQ(platform::Utf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
  // Cut short: the bits it had, 0010 and 000010.
  EXPECT_EQ(platform::Utf16("\xE2\x82"), std::u16string(1, u'\x82'));
}

}  // namespace
