// Every resource of the program in every damaged variant, one run each, going
// through every scene. The program must show what it can and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "fault_run.h"
#include "program_resources.h"
#include "resource_variants.h"

namespace {

// The index of a resource in the program's table, and a variant's name.
using DamageCase = std::tuple<int, std::string>;

// The table is constant data, so it can be read while tests are registered.
const platform::EmbeddedResource& Resource(int index) {
  return ProgramResources().entries[index];
}

std::string CaseName(const testing::TestParamInfo<DamageCase>& info) {
  const platform::EmbeddedResource& r = Resource(std::get<0>(info.param));
  std::string name =
      std::string(r.type) + "_" + std::to_string(r.id) + "_" + std::get<1>(info.param);
  for (char& c : name) {
    if (c == '-') c = '_';
    if (c == '#') c = 'n';
  }
  return name;
}

class BadResourceTest : public testing::TestWithParam<DamageCase> {};

TEST_P(BadResourceTest, ProgramRunsWithTheResourceDamaged) {
  const platform::EmbeddedResource& r = Resource(std::get<0>(GetParam()));
  const std::string folder = CaseFolder("run");
  const std::string script = folder + "/input.txt";
  WriteBytes(script, SkipEveryScene());
  const CaseRun run =
      RunCase(folder, {"--seconds", "15", "--input", script},
              {BAD_RESOURCE_BINARY, r.type, std::to_string(r.id), std::get<1>(GetParam())});
  const std::string again = "to repeat: " + run.command;
  EXPECT_FALSE(run.child.timedOut) << again;
  EXPECT_EQ(run.child.exitCode, 0) << again << "\n" << run.child.errors;
  EXPECT_EQ(SanitizerLine(run.child.errors), "") << again;
  EXPECT_EQ(ReadBytes(run.storage + "/windows/DoZeze.hist"), DefaultHistory()) << again;
  if (!HasFailure()) std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, BadResourceTest,
    testing::Combine(testing::Range(0, static_cast<int>(ProgramResources().count)),
                     testing::ValuesIn(ResourceVariantNames())),
    CaseName);

}  // namespace
