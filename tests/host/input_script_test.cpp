/*
 * Checks ParseInputScript, which turns the text of an input script into host events with device
 * times in milliseconds, checked against a given screen size. Each line holds a time in seconds, a
 * command and its arguments. Blank lines and text after # are skipped. On failure the function
 * returns false with an error that begins with the number of the line at fault.
 */
#include "host/run/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = platform::HostEvent::Kind;

// The handheld's screen, as the device's configuration has it by default.
constexpr host::ScreenSize kScreen{640, 240};

// One wanted event. The fields a and b hold the key code, the tap's coordinates or the focus
// state, and zero where unused.
struct Expected {
  std::uint32_t ms;
  Kind kind;
  int a;
  int b;
};

// Events are compared in order, so the parser's output must come sorted by time.
void ExpectEvents(const std::vector<host::TimedEvent>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].deviceMs, want[i].ms) << "event " << i;
    EXPECT_EQ(got[i].event.kind, want[i].kind) << "event " << i;
    EXPECT_EQ(got[i].event.a, want[i].a) << "event " << i;
    EXPECT_EQ(got[i].event.b, want[i].b) << "event " << i;
  }
}

TEST(InputScript, EveryEventKindInTimeOrder) {
  // The lines are out of time order, and the expected list below is sorted.
  const char* script =
      "# a run\n"
      "\n"
      "5 close\n"
      "1.5 key 27   # Esc\n"
      "  2 tap 639 239\n"
      "3\tfocus 0\r\n"  // tabs, and the line ends of a script written on Windows
      "3.25 focus 1\n"
      "1.52 key space\n";
  std::vector<host::TimedEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseInputScript(script, kScreen, &events, &error)) << error;
  // Each key gives a key-down at its time and a key-up 50 ms later, so the keys at 1.5 s and 1.52
  // s interleave: 1500 down, 1520 down, 1550 up, 1570 up. The name space gives code 32.
  ExpectEvents(events, {{1500, Kind::KeyDown, 27, 0},
                        {1520, Kind::KeyDown, 32, 0},
                        {1550, Kind::KeyUp, 27, 0},
                        {1570, Kind::KeyUp, 32, 0},
                        {2000, Kind::Tap, 639, 239},
                        {3000, Kind::Focus, 0, 0},
                        {3250, Kind::Focus, 1, 0},
                        {5000, Kind::Close, 0, 0}});
}

TEST(InputScript, KeyNamesAndLetters) {
  std::vector<host::TimedEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseInputScript("0 key esc\n0 key a\n0 key Enter\n0 key down\n0 key 7\n",
                                     kScreen, &events, &error))
      << error;
  std::vector<int> downs;
  for (const auto& e : events) {
    if (e.event.kind == Kind::KeyDown) downs.push_back(e.event.a);
  }
  // Names match in any case, as with "Enter". A letter gives its uppercase code, and a bare number
  // such as 7 is a key code, not the digit's character.
  EXPECT_EQ(downs, (std::vector<int>{27, 'A', 13, 40, 7}));
}

TEST(InputScript, MalformedLinesNameTheirLine) {
  struct Case {
    const char* script;
    const char* line;
  };
  // Comment lines and blank lines still count toward the line number. In the wrap case,
  // 4294967.290 s is 4294967290 ms, and the key-up 50 ms later would be 4294967340, past
  // 4294967295. The last case is 4294967296 ms, one more than a 32-bit count holds.
  for (auto [script, line] : std::vector<Case>{
           {"soon key 27\n", "line 1:"},
           {"1 close\n\n-1 close\n", "line 3:"},
           {"1 key\n", "line 1:"},
           {"1 key 27 28\n", "line 1:"},
           {"1 key 300\n", "line 1:"},
           {"1 key f13\n", "line 1:"},
           {"# fine\n1 tap 640 0\n", "line 2:"},
           {"1 tap 10\n", "line 1:"},
           {"1 tap 10 -1\n", "line 1:"},
           {"1 focus 2\n", "line 1:"},
           {"1 close now\n", "line 1:"},
           {"1 shake\n", "line 1:"},
           {"2\n", "line 1:"},
           // The key-up would come after the 32-bit millisecond clock wraps.
           {"1 close\n4294967.290 key a\n", "line 2:"},
           {"4294967.296 close\n", "line 1:"},
       }) {
    std::vector<host::TimedEvent> events;
    std::string error;
    EXPECT_FALSE(host::ParseInputScript(script, kScreen, &events, &error)) << script;
    // A result of 0 from rfind at position 0 means the error starts with the expected line prefix.
    EXPECT_EQ(error.rfind(line, 0), 0u) << script << " gave " << error;
  }
}

// Taps fall on the device's screen, whatever its size: its last pixel is
// the last one a tap may name, and the refusal says the range.
TEST(InputScript, TapsAreCheckedAgainstTheConfiguredScreen) {
  struct Case {
    host::ScreenSize screen;
    const char* script;
    bool taken;
  };
  for (const Case& c : std::vector<Case>{
           {{320, 240}, "1 tap 319 239\n", true},
           {{320, 240}, "1 tap 320 0\n", false},
           {{320, 240}, "1 tap 400 10\n", false},
           {{320, 240}, "1 tap 0 240\n", false},
           {{800, 480}, "1 tap 799 479\n", true},
           {{800, 480}, "1 tap 700 300\n", true},
       }) {
    std::vector<host::TimedEvent> events;
    std::string error;
    // A tap is taken only when X is below the width and Y below the height. So 319 239 fits a 320
    // by 240 screen, while 320 0 and 0 240 do not.
    EXPECT_EQ(host::ParseInputScript(c.script, c.screen, &events, &error), c.taken)
        << c.script << " on " << c.screen.width << "x" << c.screen.height;
    if (!c.taken) {
      // For 320 by 240, the refusal must contain "X 0-319 and Y 0-239".
      const std::string range = "X 0-" + std::to_string(c.screen.width - 1) + " and Y 0-" +
                                std::to_string(c.screen.height - 1);
      EXPECT_NE(error.find(range), std::string::npos) << error;
    }
  }
}

TEST(InputScript, ByteOrderMarkIsNotPartOfTheFirstLine) {
  std::vector<host::TimedEvent> events;
  std::string error;
  ASSERT_TRUE(
      host::ParseInputScript("\xEF\xBB\xBF"
                             "1 close\n",
                             kScreen, &events, &error))
      << error;
  // The mark is skipped at the very start, so the first line reads as a plain close at 1000 ms.
  ExpectEvents(events, {{1000, Kind::Close, 0, 0}});
  // Anywhere else it is still a fault of its line.
  EXPECT_FALSE(
      host::ParseInputScript("1 close\n\xEF\xBB\xBF"
                             "2 close\n",
                             kScreen, &events, &error));
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(InputScript, EmptyScriptHasNoEvents) {
  // The vector starts with a stale event, which shows the parser clears it rather than appending.
  std::vector<host::TimedEvent> events = {{1, {Kind::Close}}};
  std::string error;
  // A comment line and a line of only spaces both give no events.
  ASSERT_TRUE(host::ParseInputScript("# nothing\n   \n", kScreen, &events, &error));
  EXPECT_TRUE(events.empty());
}

}  // namespace
