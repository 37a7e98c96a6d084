// The trace as a timeline (--trace FILE.json): the same records as the
// JSON lines of the same virtual-clock run, on one track a device thread,
// payments and stretches of time as slices that nest on their track.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

using nlohmann::json;

// A record as both forms carry it: thread, call, device time, fields.
using Record = std::tuple<std::string, std::string, long long, std::string>;

const std::vector<std::string> kRun = {"--video-memory", "none", "--seed", "1", "--seconds", "3"};

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

// One run in each form, made by the first test that asks.
struct Runs {
  int timelineExit = -1;
  json timeline;
  ProgramRun lines;
  std::vector<json> rawLines;
};

const Runs& TheRuns() {
  static const Runs runs = [] {
    Runs made;
    const std::string storage = CaseFolder("timeline");
    const std::string path = storage + "/../run.json";
    std::vector<std::string> args = {"--trace", path};
    args.insert(args.end(), kRun.begin(), kRun.end());
    made.timelineExit = WaitProgram(StartProgram(storage, args));
    made.timeline = ReadJson(path);
    const std::string linesStorage = CaseFolder("lines");
    made.lines = RunProgram(linesStorage, kRun);
    std::ifstream in(linesStorage + ".trace.jsonl");  // where RunProgram asks for it
    for (std::string line; std::getline(in, line);) made.rawLines.push_back(json::parse(line));
    return made;
  }();
  return runs;
}

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TheRuns().timelineExit, 0);
    ASSERT_EQ(TheRuns().lines.exitCode, 0) << TheRuns().lines.errors;
    ASSERT_TRUE(TheRuns().timeline.is_object()) << "the timeline is not one JSON object";
    ASSERT_TRUE(TheRuns().timeline.at("traceEvents").is_array());
  }

  static const json& Events() { return TheRuns().timeline.at("traceEvents"); }
  static const std::vector<TraceEvent>& Lines() { return TheRuns().lines.trace; }

  // Each track's thread, by its thread_name.
  static std::map<int, std::string> Threads() {
    std::map<int, std::string> names;
    for (const json& e : Events()) {
      if (e.at("ph") == "M" && e.at("name") == "thread_name") {
        EXPECT_TRUE(names.emplace(e.at("tid"), e.at("args").at("name")).second) << e;
      }
    }
    return names;
  }
};

TEST_F(TimelineTest, HoldsEveryLineOfTheSameRunOnItsThreadsTrack) {
  EXPECT_EQ(TheRuns().timeline.at("displayTimeUnit"), "ms");
  const std::map<int, std::string> threads = Threads();
  std::set<std::string> named, traced;
  for (const auto& [tid, name] : threads) EXPECT_TRUE(named.insert(name).second) << name;
  std::vector<Record> fromLines, fromTimeline;
  for (json line : TheRuns().rawLines) {
    const Record record{line.at("thread"), line.at("call"), line.at("t"), ""};
    traced.insert(line.at("thread"));
    for (const char* key : {"t", "thread", "call"}) line.erase(key);
    fromLines.push_back(record);
    std::get<3>(fromLines.back()) = line.dump();
  }
  for (const json& e : Events()) {
    const std::string phase = e.at("ph");
    if (phase != "X" && phase != "B" && phase != "i") continue;
    if (e.value("s", "") == "g") continue;  // the device's end
    fromTimeline.emplace_back(threads.at(e.at("tid")), e.at("name"), e.at("ts"),
                              e.at("args").dump());
  }
  EXPECT_EQ(named, traced);
  std::sort(fromLines.begin(), fromLines.end());
  std::sort(fromTimeline.begin(), fromTimeline.end());
  EXPECT_EQ(fromLines, fromTimeline);
}

TEST_F(TimelineTest, PaymentsAreSlicesOfWhatTheLinesPaid) {
  long long linesUs = 0, slicesUs = 0;
  int payments = 0, slices = 0;
  for (const TraceEvent& e : Lines()) {
    if (e.Str("call") != "Work") continue;
    linesUs += e.Num("us");
    ++payments;
  }
  for (const json& e : Events()) {
    if (e.at("ph") != "X") continue;
    EXPECT_EQ(e.at("name"), "Work") << e;
    slicesUs += e.at("dur").get<long long>();
    ++slices;
  }
  EXPECT_GT(payments, 100);
  EXPECT_EQ(slices, payments);
  EXPECT_EQ(slicesUs, linesUs);
}

// On each track time never runs back, a slice ends before the track's next
// event, every slice that began has ended by the device's end, and a sleep
// lasts at least what was asked.
TEST_F(TimelineTest, SlicesNestOnTheirTrack) {
  const std::map<int, std::string> threads = Threads();
  std::map<int, long long> free;          // when each track's last slice or event ended
  std::map<int, std::vector<json>> open;  // each track's begun slices
  std::set<std::tuple<std::string, std::string, std::string>> kinds;  // thread, name, phase
  for (const json& e : Events()) {
    const std::string phase = e.at("ph");
    if (phase == "M" || e.value("s", "") == "g") continue;
    const int tid = e.at("tid");
    const long long ts = e.at("ts");
    EXPECT_GE(ts, free[tid]) << e;
    free[tid] = phase == "X" ? ts + e.at("dur").get<long long>() : ts;
    if (phase == "B") open[tid].push_back(e);
    if (phase == "E") {
      ASSERT_FALSE(open[tid].empty()) << e;
      const json begun = open[tid].back();
      open[tid].pop_back();
      if (begun.at("name") == "Sleep") {
        EXPECT_GE(ts - begun.at("ts").get<long long>(),
                  begun.at("args").at("ms").get<long long>() * 1000)
            << begun;
      }
    }
    if (phase != "E") kinds.emplace(threads.at(tid), e.at("name"), phase);
  }
  for (const auto& [tid, begun] : open) EXPECT_TRUE(begun.empty()) << threads.at(tid);
  // The render thread's frames and payments, the callbacks, the sleeps and
  // the refreshes, each on its thread's track.
  for (const auto& kind : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"t1", "GetDC", "B"},
           {"t1", "Work", "X"},
           {"main", "Sleep", "B"},
           {"wave", "msg", "B"},
           {"wave", "Work", "X"},
           {"display", "refresh", "i"}}) {
    EXPECT_TRUE(kinds.count(kind)) << std::get<0>(kind) << " " << std::get<1>(kind);
  }
}

// The lines' "t" is in microseconds: the display's first refresh is due at
// the first whole millisecond after a sixtieth of a second.
TEST_F(TimelineTest, LinesGiveMicroseconds) {
  constexpr long long kFirstRefreshUs = 1000 * (1000 / 60);
  constexpr long long kSecondRefreshUs = 1000 * (2000 / 60);
  std::vector<long long> refreshes;
  for (const TraceEvent& e : Lines()) {
    if (e.Str("call") == "refresh") refreshes.push_back(e.Us());
  }
  ASSERT_GE(refreshes.size(), 2u);
  EXPECT_GE(refreshes[0], kFirstRefreshUs);
  EXPECT_LT(refreshes[0], kSecondRefreshUs);
  EXPECT_GE(refreshes[1], kSecondRefreshUs);
}

}  // namespace
