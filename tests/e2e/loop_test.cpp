// One whole loop of the demo without input, read back from its trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "scene_timeline.h"

namespace {

// One whole loop without input: the intro, every slot's budget in the order
// of the scene table, and every wipe.
TEST(LoopTest, WholeLoopWithoutInput) {
  ProgramRun run = RunProgram(CaseFolder("loop"), {"--video-memory", "none", "--no-sound", "--seed",
                                                   "7", "--seconds", "125"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const Timeline t = ReadTimeline(run.trace);
  ASSERT_GE(t.segments.size(), 10u);

  // Intro 201 frames, then each slot 1001.
  EXPECT_EQ(t.segments[0].frames, 201);
  for (std::size_t slot = 1; slot <= 8; ++slot) {
    EXPECT_EQ(t.segments[slot].frames, 1001) << "slot " << slot;
  }
  // Backgrounds in order, wrapping from the ball cloud back to the sprites.
  std::vector<int> backgrounds;
  for (const Segment& s : t.segments) {
    for (const Wipe& w : s.wipes) backgrounds.push_back(w.pictureId);
  }
  ASSERT_GE(backgrounds.size(), 7u);
  EXPECT_EQ(std::vector<int>(backgrounds.begin(), backgrounds.begin() + 7),
            (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1001}));
  // Slots 4 and 5 change only the rendering of the solid: no wipe.
  EXPECT_TRUE(t.segments[3].wipes.empty());
  EXPECT_TRUE(t.segments[4].wipes.empty());

  // Every wipe presents ninety bands, left to right, as a visible sweep.
  for (const Segment& s : t.segments) {
    for (const Wipe& w : s.wipes) {
      ASSERT_EQ(w.bands.size(), 90u) << "wipe to " << w.pictureId;
      for (std::size_t step = 0; step < 90; ++step) {
        const long long x0 = -80 + 8 * static_cast<long long>(step);
        EXPECT_EQ(w.bands[step], (std::vector<long long>{x0 - 4, 0, 80, 240}));
      }
      EXPECT_GE(w.endMs - w.startMs, 1000) << "wipe to " << w.pictureId;
      EXPECT_LE(w.endMs - w.startMs, 2000) << "wipe to " << w.pictureId;
    }
  }
}

}  // namespace
