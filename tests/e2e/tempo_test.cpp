// The device's tempo: frames start as soon as the program's work is paid,
// at least two ticks apart, and the one CPU is shared by priority, so the
// wave driver's callback takes its time from the render thread's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "scene_timeline.h"

namespace {

bool OnRenderThread(const TraceEvent& e) {
  return e.Str("thread") == "t1";
}

// A frame in GDI output: the render thread fetches the window's device
// context (a wipe fetches it too, once for all its steps).
bool IsWindowDc(const TraceEvent& e) {
  return e.Str("call") == "GetDC" && e.Has("hwnd") && !e.fields.at("hwnd").isString &&
         e.Num("hwnd") > 0;
}

struct Frame {
  long long startMs = 0;
  long long paidUs = 0;   // work the render thread paid for until the next frame
  long long sleptMs = 0;  // and the time it slept on purpose
};

// The render thread's frames from its start to its first state change.
std::vector<Frame> FramesUntilFirstChange(const std::vector<TraceEvent>& trace) {
  std::vector<Frame> frames;
  for (const TraceEvent& e : trace) {
    if (!OnRenderThread(e)) continue;
    const std::string call = e.Str("call");
    if (call == "FindResourceW") break;  // the first wipe's picture
    if (IsWindowDc(e)) frames.push_back(Frame{e.Ms(), 0, 0});
  }
  return frames;
}

// The frames of one scene slot, between two state changes.
std::vector<Frame> FramesOfSlot(const std::vector<TraceEvent>& trace, int slot) {
  std::vector<Frame> frames;
  int changes = 0;
  bool wipe = false;
  for (const TraceEvent& e : trace) {
    if (!OnRenderThread(e)) continue;
    const std::string call = e.Str("call");
    if (call == "InvalidateRect") {
      if (++changes > slot) break;
      continue;
    }
    if (changes != slot) continue;
    if (call == "FindResourceW") wipe = true;  // the next slot's wipe begins
    if (wipe) continue;
    if (IsWindowDc(e)) {
      frames.push_back(Frame{e.Ms(), 0, 0});
    } else if (!frames.empty() && call == "Work") {
      frames.back().paidUs += e.Num("us");
    } else if (!frames.empty() && call == "Sleep") {
      frames.back().sleptMs += e.Num("ms");
    }
  }
  return frames;
}

const std::vector<std::string> kGdi = {"--video-memory", "none", "--no-sound", "--seed", "5"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(TempoTest, IntroFramesStartTwoTicksApartAndLastTheirWork) {
  struct Case {
    const char* cpu;
    long long leastMs, mostMs;  // the intro's 201 frames, first start to last
  };
  for (const Case& c : {Case{"max", 400, 450}, Case{"133", 400, 600}}) {
    const ProgramRun run = RunProgram(CaseFolder(std::string("intro") + c.cpu),
                                      With(kGdi, {"--seconds", "4", "--cpu-mhz", c.cpu}));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Frame> frames = FramesUntilFirstChange(run.trace);
    ASSERT_EQ(frames.size(), 201u) << c.cpu;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      ASSERT_GE(frames[i].startMs - frames[i - 1].startMs, 2) << c.cpu << " frame " << i;
    }
    // Two ticks a frame when the work is free; a little more when it is not.
    const long long span = frames.back().startMs - frames.front().startMs + 2;
    EXPECT_GE(span, c.leastMs) << c.cpu;
    EXPECT_LE(span, c.mostMs) << c.cpu;
  }
}

TEST(TempoTest, SceneFramesAreAsFarApartAsTheirWork) {
  const ProgramRun run = RunProgram(CaseFolder("scenes"), With(kGdi, {"--seconds", "70"}));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Sprites, lens, the solid's edges (which sleep 5 ms a frame), culled.
  for (int slot = 1; slot <= 4; ++slot) {
    const std::vector<Frame> frames = FramesOfSlot(run.trace, slot);
    ASSERT_EQ(frames.size(), 1001u) << "slot " << slot;
    long long spans = 0, owed = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      const Frame& f = frames[i];
      const long long gap = frames[i + 1].startMs - f.startMs;
      const long long due = std::max(2LL, (f.paidUs + 999) / 1000 + f.sleptMs);
      // Times are whole milliseconds: one tick either way.
      EXPECT_LE(gap, due + 1) << "slot " << slot << " frame " << i;
      EXPECT_GE(gap, std::max(2LL, due - 2)) << "slot " << slot << " frame " << i;
      spans += gap;
      owed += std::max(2000LL, f.paidUs + 1000 * f.sleptMs);
    }
    // Over a whole scene, the frames take what their work and sleeps cost.
    EXPECT_NEAR(static_cast<double>(spans), owed / 1000.0, owed / 1000.0 * 0.01) << "slot " << slot;
  }
}

// The wave driver's callback runs above the render thread: once woken it
// has the CPU until it has queued its next buffer.
TEST(TempoTest, TheRenderThreadWaitsWhileTheWaveCallbackWorks) {
  const ProgramRun run = RunProgram(CaseFolder("one-cpu"),
                                    {"--video-memory", "none", "--seed", "5", "--seconds", "20"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  int callbacks = 0, paidCallbacks = 0;
  bool inCallback = false, paid = false;
  for (const TraceEvent& e : run.trace) {
    const std::string thread = e.Str("thread");
    const std::string call = e.Str("call");
    if (thread == "wave" && call == "msg") {
      inCallback = true;
      paid = false;
    } else if (thread == "wave" && call == "Work" && inCallback) {
      paid = true;
    } else if (thread == "wave" && call == "waveOutWrite" && inCallback) {
      inCallback = false;
      ++callbacks;
      if (paid) ++paidCallbacks;
    } else if (inCallback) {
      EXPECT_NE(thread, "t1") << call << " at " << e.Ms() << " ms inside a callback";
    }
  }
  EXPECT_GE(callbacks, 100);
  EXPECT_GE(paidCallbacks, callbacks / 2);  // the mixing is work the callback pays for
}

// Where frames are bound by the CPU, a slot with sound lasts longer than
// the same slot without it by what the callback paid meanwhile.
TEST(TempoTest, TheCallbacksShareComesOutOfTheFrameRate) {
  auto slotSpan = [](bool sound, long long* waveUs) {
    std::vector<std::string> args = {"--video-memory", "none", "--seed", "5", "--seconds", "40"};
    if (!sound) args.push_back("--no-sound");
    const ProgramRun run = RunProgram(CaseFolder(sound ? "with-sound" : "without"), args);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const Timeline t = ReadTimeline(run.trace);
    if (t.segments.size() < 3) return -1LL;
    const long long from = t.segments[1].startMs, to = t.segments[2].startMs;
    *waveUs = 0;
    for (const TraceEvent& e : run.trace) {
      if (e.Str("thread") == "wave" && e.Str("call") == "Work" && e.Ms() >= from && e.Ms() < to) {
        *waveUs += e.Num("us");
      }
    }
    return to - from;
  };
  long long unused = 0, waveUs = 0;
  const long long without = slotSpan(false, &unused);
  const long long with = slotSpan(true, &waveUs);
  ASSERT_GT(without, 0);
  ASSERT_GT(with, 0);
  EXPECT_GT(waveUs, 10000);  // the callback works some tens of milliseconds a slot
  EXPECT_NEAR(static_cast<double>(with - without), waveUs / 1000.0, waveUs / 1000.0 * 0.2 + 3);
}

}  // namespace
