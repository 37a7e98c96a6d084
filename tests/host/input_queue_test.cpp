/*
 * Checks that the input queue hands out scheduled host events by device time, each event only
 * once, with pushed live events ahead of scheduled ones and a close repeated every second. Each
 * TakeDue appends the events due at the given millisecond to the vector it is passed.
 */
#include "host/run/input_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = platform::HostEvent::Kind;

std::vector<Kind> Kinds(const std::vector<platform::HostEvent>& events) {
  std::vector<Kind> kinds;
  for (const auto& e : events) kinds.push_back(e.kind);
  return kinds;
}

TEST(InputQueue, HandsOverEachEventOnceWhenDue) {
  host::InputQueue queue;
  // The events are scheduled out of order but come out in time order. An event due exactly at the
  // asked time counts as due.
  queue.Schedule({{100, {Kind::KeyDown, 27}}, {150, {Kind::KeyUp, 27}}, {120, {Kind::Close}}});
  std::vector<platform::HostEvent> out;
  queue.TakeDue(99, out);
  EXPECT_TRUE(out.empty());
  queue.TakeDue(120, out);
  EXPECT_EQ(Kinds(out), (std::vector<Kind>{Kind::KeyDown, Kind::Close}));
  out.clear();
  queue.TakeDue(120, out);
  EXPECT_TRUE(out.empty());
  queue.TakeDue(1000, out);
  EXPECT_EQ(Kinds(out), (std::vector<Kind>{Kind::KeyUp}));
}

TEST(InputQueue, CloseComesAgainEachSecondWhileTheRunGoesOn) {
  host::InputQueue queue;
  queue.CloseAt(500);
  std::vector<int> closedAt;
  for (std::uint32_t ms = 0; ms <= 3000; ms += 100) {
    std::vector<platform::HostEvent> out;
    queue.TakeDue(ms, out);
    for (const auto& e : out) {
      if (e.kind == Kind::Close) closedAt.push_back(static_cast<int>(ms));
    }
  }
  // The first close comes at 500 ms and then every 1000 ms after it, up to the last poll at 3000.
  EXPECT_EQ(closedAt, (std::vector<int>{500, 1500, 2500}));
}

TEST(InputQueue, LiveEventsComeAtOnceAndFirst) {
  host::InputQueue queue;
  queue.Schedule({{0, {Kind::Focus, 1}}});
  queue.Push({Kind::Tap, 5, 6});
  std::vector<platform::HostEvent> out;
  queue.TakeDue(0, out);
  // The pushed tap comes before the focus event, although both are due at 0 ms.
  ASSERT_EQ(Kinds(out), (std::vector<Kind>{Kind::Tap, Kind::Focus}));
  EXPECT_EQ(out[0].a, 5);
  EXPECT_EQ(out[0].b, 6);
}

}  // namespace
