// The pace probe measures the work each workload names: the scenes' frames
// copy the whole background and present into video memory, the wipe's 90
// steps present their bands, and no workload comes back empty.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "case_files.h"
#include "child_run.h"

namespace {

struct Counts {
  std::string name;
  long long units = 0, blocks = 0, ram = 0, video = 0;
};

// The probe's line for one workload; an empty name when it failed.
Counts Probe(const std::string& workload) {
  Counts c;
  const Finished run =
      RunChild({PACE_PROBE, workload}, {.errorsPath = CaseFolder(workload) + "/output.txt"});
  if (run.exitCode != 0) return c;
  std::istringstream line(run.errors);
  line >> c.name >> c.units >> c.blocks >> c.ram >> c.video;
  return c;
}

constexpr long long kScreenBytes = 640 * 240;
// The wipe's 90 bands, 80 columns wide and 8 apart, present every pixel of
// the screen about ten times (less at the edges).
constexpr long long kWipeStepBytes = kScreenBytes * 9 / 90;

struct Expected {
  const char* workload;
  long long units;
  long long ramAtLeast;    // per unit
  long long videoAtLeast;  // per unit
};

TEST(PaceProbeTest, EachWorkloadCountsTheWorkItNames) {
  const Expected table[] = {
      {"wipe", 90, 0, kWipeStepBytes},
      {"sprites", 4, kScreenBytes, 1},
      {"lens", 4, kScreenBytes, 1},
      {"solid0", 4, kScreenBytes, 1},
      {"solid1", 4, kScreenBytes, 1},
      {"solid2", 4, kScreenBytes, 1},
      {"sphere", 4, kScreenBytes, 1},
      {"fire", 4, kScreenBytes, 1},
      {"balls", 4, kScreenBytes, 1},
      {"sound", 4, 0, 0},
      {"decode", 1, 0, 0},
  };
  for (const Expected& e : table) {
    const Counts c = Probe(e.workload);
    ASSERT_EQ(c.name, e.workload);
    EXPECT_EQ(c.units, e.units) << e.workload;
    EXPECT_GT(c.blocks, 0) << e.workload;
    EXPECT_GE(c.ram, e.ramAtLeast * e.units) << e.workload;
    EXPECT_GE(c.video, e.videoAtLeast * e.units) << e.workload;
  }
}

}  // namespace
