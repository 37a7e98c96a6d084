// The device's pace: the program's own work takes device time, so the first
// wipe sweeps across many display refreshes in every output profile, and a
// virtual-time run is still the same to the byte every time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "program_run.h"
#include "scene_timeline.h"

namespace {

struct WipeSteps {
  long long startMs = -1;
  long long endMs = -1;
  std::vector<long long> stepMs;  // when each step drew its random offset
  long long sceneStartMs = -1;    // the state change that follows the wipe
};

// The first wipe of a run: the render thread fetches the window's device
// context (not the screen's) after loading picture 1001 and draws one random offset per step
// until it releases it. Read the same way in every output mode.
WipeSteps FirstWipe(const std::vector<TraceEvent>& trace) {
  WipeSteps wipe;
  bool loaded = false;
  for (const TraceEvent& e : trace) {
    if (e.Str("thread") != "t1") continue;
    const std::string call = e.Str("call");
    if (call == "FindResourceW" && e.Num("id") == 1001) {
      loaded = true;
    } else if (loaded && wipe.startMs < 0 && call == "GetDC" && !e.fields.at("hwnd").isString) {
      wipe.startMs = e.Ms();
    } else if (wipe.startMs >= 0 && wipe.endMs < 0 && call == "Random") {
      wipe.stepMs.push_back(e.Ms());
    } else if (wipe.startMs >= 0 && wipe.endMs < 0 && call == "ReleaseDC") {
      wipe.endMs = e.Ms();
    } else if (wipe.endMs >= 0 && call == "InvalidateRect") {
      wipe.sceneStartMs = e.Ms();
      break;
    }
  }
  return wipe;
}

struct PaceProfile {
  const char* name;
  std::vector<std::string> args;
};

TEST(PaceTest, FirstWipeSweepsInEveryOutputProfile) {
  const PaceProfile profiles[] = {
      {"8 bpp through GDI", {"--video-memory", "none"}},
      {"8 bpp found by the usual probe", {}},
      {"8 bpp at a candidate", {"--video-memory", "0x08130000"}},
      {"8 bpp forcing the palette", {"--video-memory", "0x08180000"}},
      {"8 bpp found by the scan", {"--video-memory", "0x0A1F0000"}},
      {"8 bpp at its mirror", {"--video-memory", "0x08180000", "--video-mirror", "0x08130000"}},
      {"4 bpp greys", {"--depth", "4"}},
      {"2 bpp greys", {"--depth", "2"}},
      {"16 bpp through GDI", {"--depth", "16"}},
      {"4 bpp through GDI", {"--depth", "4", "--video-memory", "none"}},
  };
  for (const PaceProfile& p : profiles) {
    std::vector<std::string> args = {"--no-sound", "--seconds", "5"};
    args.insert(args.end(), p.args.begin(), p.args.end());
    const ProgramRun run = RunProgram(CaseFolder("pace"), args);
    ASSERT_EQ(run.exitCode, 0) << p.name << ": " << run.errors;
    const WipeSteps wipe = FirstWipe(run.trace);
    ASSERT_GE(wipe.endMs, 0) << p.name << ": no complete wipe";
    EXPECT_EQ(wipe.stepMs.size(), 90u) << p.name;
    const long long span = wipe.endMs - wipe.startMs;
    // About a second and a third at the default clock in every profile.
    EXPECT_GE(span, 1000) << p.name;
    EXPECT_LE(span, 2000) << p.name;
    // A viewer sees the sweep: the steps spread over many display refreshes.
    std::set<long long> refreshes;
    for (long long ms : wipe.stepMs) refreshes.insert(ms * 60 / 1000);
    EXPECT_GE(refreshes.size(), 15u) << p.name;
    // The scene starts only once the wipe is over.
    EXPECT_GE(wipe.sceneStartMs, wipe.endMs) << p.name;
  }
}

// A frame is shown only once its work is paid: no display refresh falls
// inside a payment, whether the frame reached the screen through GDI
// (after its payment) or in video memory (written before it).
TEST(PaceTest, NoRefreshShowsAFrameBeforeItsWorkIsPaid) {
  for (const char* memory : {"none", "auto"}) {
    const ProgramRun run = RunProgram(CaseFolder(std::string("paid-") + memory),
                                      {"--no-sound", "--seconds", "8", "--video-memory", memory});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::pair<long long, long long>> payments;  // start, end, in microseconds
    std::vector<long long> refreshes;
    for (const TraceEvent& e : run.trace) {
      if (e.Str("call") == "Work") {
        payments.emplace_back(e.Us(), e.Us() + e.Num("us"));
      } else if (e.Str("call") == "refresh") {
        refreshes.push_back(e.Us());
      }
    }
    ASSERT_GT(payments.size(), 1000u) << memory;
    ASSERT_GT(refreshes.size(), 400u) << memory;
    std::size_t p = 0;
    for (long long us : refreshes) {
      while (p < payments.size() && payments[p].second <= us) ++p;
      for (std::size_t q = p; q < payments.size() && payments[q].first < us; ++q) {
        EXPECT_LE(payments[q].second, us)
            << memory << ": refresh at " << us << " us inside a payment from " << payments[q].first
            << " us to " << payments[q].second << " us";
      }
    }
  }
}

TEST(PaceTest, TwoVirtualTimeRunsAreTheSameToTheByte) {
  std::string traces[2], recordings[2];
  for (int i = 0; i < 2; ++i) {
    const std::string storage = CaseFolder("repeat" + std::to_string(i));
    const std::string wav = storage + "/../run.wav";
    const ProgramRun run = RunProgram(storage, {"--seconds", "5", "--record", wav, "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    traces[i] = ReadBytes(storage + ".trace.jsonl");  // where RunProgram asks for it
    recordings[i] = ReadBytes(wav);
  }
  EXPECT_NE(traces[0].find("\"call\":\"Work\""), std::string::npos);
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_FALSE(recordings[0].empty());
  EXPECT_EQ(recordings[0], recordings[1]);
}

TEST(PaceTest, WithoutThePaceTheWipeIsACutInDirectOutput) {
  const ProgramRun run =
      RunProgram(CaseFolder("free"), {"--no-sound", "--seconds", "5", "--cpu-mhz", "max"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const WipeSteps wipe = FirstWipe(run.trace);
  ASSERT_GE(wipe.endMs, 0);
  EXPECT_LT(wipe.endMs - wipe.startMs, 50);
  for (const TraceEvent& e : run.trace) EXPECT_NE(e.Str("call"), "Work");
}

}  // namespace
