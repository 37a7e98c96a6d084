// One failed LocalAlloc at a time: every allocation of a start-up, and a
// sample of the ones the scenes make later. The program must carry on
// without what it could not make, exit 0 and leave its history file intact;
// under AddressSanitizer a leak of what it did make is a failure too.
//
// DZ_FAULT_STRIDE=1 tries every later allocation as well; DZ_FAULT_SHARD=i/n
// takes only every n-th of those, from the i-th, so that n runs share them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fault_run.h"
#include "trace_reader.h"

namespace {

struct Allocations {
  long startUp = 0;  // made on the main thread before the render thread exists
  long total = 0;
};

Allocations CountAllocations(const std::vector<TraceEvent>& trace) {
  Allocations counted;
  bool renderThreadMade = false;
  for (const TraceEvent& e : trace) {
    if (e.Str("call") == "CreateThread") renderThreadMade = true;
    if (e.Str("call") != "LocalAlloc") continue;
    ++counted.total;
    if (!renderThreadMade) ++counted.startUp;
  }
  return counted;
}

struct Shard {
  long index = 0;
  long count = 1;
};

Shard ShardFromEnvironment() {
  Shard shard;
  const char* text = std::getenv("DZ_FAULT_SHARD");
  long index = 0, count = 0;
  if (text != nullptr && std::sscanf(text, "%ld/%ld", &index, &count) == 2 && count > 0 &&
      index >= 0 && index < count) {
    shard = {index, count};
  }
  return shard;
}

bool FailedAllocation(const std::vector<TraceEvent>& trace, long n) {
  return std::any_of(trace.begin(), trace.end(), [n](const TraceEvent& e) {
    return e.Str("call") == "LocalAlloc" && e.Num("n") == n && e.Num("failed") == 1;
  });
}

class AllocFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    script_ = CaseFolder("script") + "/input.txt";
    WriteBytes(script_, SkipEveryScene());
    CaseRun clean = RunCase(CaseFolder("clean"), Args());
    ASSERT_EQ(clean.child.exitCode, 0) << clean.command << "\n" << clean.child.errors;
    counted_ = CountAllocations(ReadTrace(clean.trace));
    ASSERT_GT(counted_.startUp, 0);
    ASSERT_GT(counted_.total, counted_.startUp);
  }

  std::vector<std::string> Args() const {
    return {"--seconds", "15", "--input", script_, "--seed", "3"};
  }

  // Fails the n-th allocation of the run and checks how the run ended.
  void RunFailing(long n) {
    const std::string folder = CaseFolder("fail-" + std::to_string(n));
    std::vector<std::string> args = Args();
    args.insert(args.end(), {"--fail-alloc", std::to_string(n)});
    const CaseRun run = RunCase(folder, args);
    const std::string again = "to repeat: " + run.command;
    EXPECT_FALSE(run.child.timedOut) << again;
    EXPECT_EQ(run.child.exitCode, 0) << again << "\n" << run.child.errors;
    EXPECT_EQ(SanitizerLine(run.child.errors), "") << again;
    EXPECT_TRUE(FailedAllocation(ReadTrace(run.trace), n)) << "no allocation failed; " << again;
    EXPECT_EQ(ReadBytes(run.storage + "/windows/DoZeze.hist"), DefaultHistory()) << again;
    if (!HasFailure()) std::filesystem::remove_all(folder);
    ++tried_;
  }

  std::string script_;
  Allocations counted_;
  int tried_ = 0;
};

TEST_F(AllocFailureTest, EveryStartUpAllocation) {
  for (long n = 1; n <= counted_.startUp; ++n) RunFailing(n);
  RecordProperty("allocations_failed", tried_);
}

TEST_F(AllocFailureTest, LaterAllocationsOfTheScenes) {
  const long later = counted_.total - counted_.startUp;
  const char* text = std::getenv("DZ_FAULT_STRIDE");
  // Without a stride given, about a dozen of them, spread over every scene.
  const long stride =
      text != nullptr && std::atol(text) > 0 ? std::atol(text) : std::max(1L, later / 12);
  const Shard shard = ShardFromEnvironment();
  long k = 0;
  for (long n = counted_.startUp + 1; n <= counted_.total; n += stride, ++k) {
    if (k % shard.count == shard.index) RunFailing(n);
  }
  RecordProperty("allocations_failed", tried_);
}

}  // namespace
