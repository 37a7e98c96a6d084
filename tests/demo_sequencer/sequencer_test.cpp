// The scene sequencer over the program's own pictures: the wipe leaves the
// incoming picture in the back buffer, draws one random offset per step and
// keeps the right picture when one is missing.
#include "demo/sequencer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/device.h"
#include "program_handheld.h"
#include "words/app_words.h"
#include "words/resource_ids.h"

namespace {

class SequencerTest : public ::testing::Test {
 protected:
  // The offsets a wipe draws on a fresh handheld: Random's first values
  // mod 10, as a handheld with the same seed gives them.
  static void SetUpTestSuite() {
    platform::Device fresh{platform::DeviceConfig{}};
    WipeOffsets.clear();
    for (int step = 0; step < 90; ++step) WipeOffsets.push_back(Random() % 10);
  }

  // The demo as WinMain prepares it: the intro's picture in the back buffer,
  // the mask and the strip loaded.
  void SetUp() override {
    test::HandheldSettings settings;
    settings.trace = &trace_;
    handheld_ = std::make_unique<test::ProgramHandheld>(settings);
    ASSERT_TRUE(handheld_->PrepareDemo());
  }

  void TearDown() override { handheld_.reset(); }

  static bool SamePixels(const Surface* a, const Surface* b) {
    for (int y = 0; y < 240; ++y) {
      if (std::memcmp(SurfacePixelAddress(a, 0, y), SurfacePixelAddress(b, 0, y), 640) != 0) {
        return false;
      }
    }
    return true;
  }

  int TraceCount(const std::string& call) const {
    const std::string needle = "\"call\":\"" + call + "\"";
    std::istringstream lines(trace_.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);)
      count += line.find(needle) != std::string::npos;
    return count;
  }

  std::ostringstream trace_;
  std::unique_ptr<test::ProgramHandheld> handheld_;
  static std::vector<std::uint32_t> WipeOffsets;
};

std::vector<std::uint32_t> SequencerTest::WipeOffsets;

TEST_F(SequencerTest, WipeLeavesTheIncomingPictureInTheBackBuffer) {
  Surface* expected = LoadPicture(nullptr, SpritesBackgroundId);
  ASSERT_NE(expected, nullptr);
  const int randomBefore = TraceCount("Random");

  ChangeBackground(SpritesBackgroundId);

  EXPECT_TRUE(SamePixels(Graphics.backBuffer, expected));
  EXPECT_TRUE(SamePixels(Sequencer.currentBackground, expected));
  EXPECT_EQ(TransitionBusy.load(), 0);
  // One random mask offset per step, not per row or pixel.
  EXPECT_EQ(TraceCount("Random") - randomBefore, 90);
  FreeSurface(expected);
}

TEST_F(SequencerTest, WipeStartsFromTheLastComposedFrame) {
  // A mask that always picks the outgoing picture shows what the capture
  // took: the last frame with the scene drawn over the background.
  FreeSurface(Sequencer.maskPicture);
  Sequencer.maskPicture = CreateSurface(WipeWidth, WipeHeight);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 80; ++x) PutSurfacePixel(Sequencer.maskPicture, x, y, 0xFF);
  }
  FillBox(600, 100, 40, 40, 0x1C);
  const int background = GetSurfacePixel(Sequencer.currentBackground, 620, 120);
  ASSERT_NE(background, 0x1C);
  ChangeBackground(LensBackgroundId);
  EXPECT_EQ(GetSurfacePixel(Graphics.backBuffer, 620, 120), 0x1C);
}

TEST_F(SequencerTest, MaskRowsShiftByTheStepsOffsetWithWrapAroundAndWhiteKeepsTheOld) {
  // White only in rows 0 and 100 of the mask's first eight columns: the last
  // step over each screen column uses one of those, so the finished wipe
  // shows the old picture exactly in the rows i with (r + i) mod 240 in
  // {0, 100}, r being that step's offset, and the new one everywhere else.
  ASSERT_EQ(TraceCount("Random"), 0) << "the offsets below are the wipe's";
  FreeSurface(Sequencer.maskPicture);
  Sequencer.maskPicture = CreateSurface(WipeWidth, WipeHeight);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 80; ++x)
      PutSurfacePixel(Sequencer.maskPicture, x, y, x < 8 && (y == 0 || y == 100) ? 255 : 0);
  }
  Surface* before = LoadPicture(nullptr, IntroBackgroundId);
  Surface* after = LoadPicture(nullptr, SpritesBackgroundId);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);

  ChangeBackground(SpritesBackgroundId);

  int wrong = 0, oldShown = 0, wrapped = 0;
  for (int x = 0; x < 640; ++x) {
    // Steps run x0 = -80, -72, ...; the last over column x is x0 = x - x mod 8.
    const std::uint32_t r = WipeOffsets[static_cast<std::size_t>(x / 8 + 10)];
    wrapped += r != 0;
    for (std::uint32_t i = 0; i < 240; ++i) {
      const std::uint32_t maskRow = (r + i) % 240;
      const bool white = maskRow == 0 || maskRow == 100;
      const Surface* source = white ? before : after;
      const int expected = GetSurfacePixel(source, x, static_cast<int>(i));
      wrong += GetSurfacePixel(Graphics.backBuffer, x, static_cast<int>(i)) != expected;
      oldShown += white && expected != GetSurfacePixel(after, x, static_cast<int>(i));
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(oldShown, 640) << "the two pictures differ where the mask is white";
  EXPECT_GT(wrapped, 0) << "some offsets bring row 0 in from the bottom";
  FreeSurface(before);
  FreeSurface(after);
}

TEST_F(SequencerTest, MissingPictureKeepsTheOldBackground) {
  Surface* old = Sequencer.currentBackground;
  ChangeBackground(4242);  // no such picture
  EXPECT_EQ(Sequencer.currentBackground, old);
  EXPECT_EQ(TransitionBusy.load(), 0);
}

TEST_F(SequencerTest, WithoutTheMaskOrTheStripTheNewPictureReplacesTheOldAtOnce) {
  Surface* expected = LoadPicture(nullptr, SpritesBackgroundId);
  ASSERT_NE(expected, nullptr);
  for (Surface** missing : {&Sequencer.maskPicture, &Sequencer.wipeStrip}) {
    FreeSurface(Sequencer.currentBackground);
    Sequencer.currentBackground = LoadPicture(nullptr, IntroBackgroundId);
    BlitSurface(0, 0, 640, 240, Sequencer.currentBackground, 0, 0);
    ASSERT_FALSE(SamePixels(Graphics.backBuffer, expected));
    Surface* kept = *missing;
    *missing = nullptr;
    const int randomBefore = TraceCount("Random");
    ChangeBackground(SpritesBackgroundId);
    EXPECT_TRUE(SamePixels(Graphics.backBuffer, expected));
    EXPECT_EQ(TraceCount("Random"), randomBefore) << "no wipe steps";
    EXPECT_EQ(TransitionBusy.load(), 0);
    *missing = kept;
  }
  FreeSurface(expected);
}

TEST_F(SequencerTest, SlotsFollowTheSceneTableAndWrap) {
  struct Step {
    std::int32_t slot;
    std::int32_t variant;
  };
  // Slots 3 to 5 are the three renderings of the solid over one background.
  const Step expected[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {1, 2}};
  Sequencer.sceneIndex = 0;
  for (const Step& step : expected) {
    AdvanceScene(1, 1);
    EXPECT_EQ(Sequencer.sceneIndex, step.slot);
    EXPECT_EQ(SceneBudget.load(), 1000);
    if (step.slot >= 3 && step.slot <= 5) {
      EXPECT_EQ(Sequencer.solidVariant, step.variant);
    }
  }
  // Entering any state but 1 changes nothing.
  AdvanceScene(1, 0);
  EXPECT_EQ(Sequencer.sceneIndex, 1);
}

TEST_F(SequencerTest, BudgetOfAFrameRunsOutOnTheThousandAndFirst) {
  Sequencer.sceneIndex = 0;  // no scene: background only
  SceneBudget.store(SceneFrames);
  ChangePending.store(0);
  int frames = 0;
  while (ChangePending.load() == 0 && frames < 2000) {
    DemoFrame(nullptr);
    ++frames;
  }
  EXPECT_EQ(frames, 1001);
  EXPECT_EQ(SceneBudget.load(), 1000);
  EXPECT_EQ(RequestedState.load(), 1);
  EXPECT_EQ(FramesEnabled.load(), 0);
}

}  // namespace
