// Every resource of the program in every damaged variant, one run each, going
// through every scene. The program must show what it can and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fault_run.h"
#include "program_resources.h"
#include "resource_variants.h"

namespace {

class BadResourceTest : public testing::TestWithParam<std::string> {};

TEST_P(BadResourceTest, ProgramRunsWithEachResourceDamaged) {
  const std::string variant = GetParam();
  const std::string script = CaseFolder("script") + "/input.txt";
  WriteBytes(script, SkipEveryScene());
  const platform::ResourceTable table = ProgramResources();
  ASSERT_GT(table.count, 0u);
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    const std::string id = std::to_string(r.id);
    std::string name = std::string(r.type) + "-" + id;
    if (name[0] == '#') name[0] = 'n';
    const std::string folder = CaseFolder(name);
    const CaseRun run = RunCase(folder, {"--seconds", "15", "--input", script},
                                {BAD_RESOURCE_BINARY, r.type, id, variant});
    const std::string again = "to repeat: " + run.command;
    EXPECT_FALSE(run.child.timedOut) << again;
    EXPECT_EQ(run.child.exitCode, 0) << again << "\n" << run.child.errors;
    EXPECT_EQ(SanitizerLine(run.child.errors), "") << again;
    EXPECT_EQ(ReadBytes(run.storage + "/windows/DoZeze.hist"), DefaultHistory()) << again;
    if (!HasFailure()) std::filesystem::remove_all(folder);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, BadResourceTest, testing::ValuesIn(ResourceVariantNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
