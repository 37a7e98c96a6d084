#include "host/web/page_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/run/boot.h"

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

TEST(PageOptions, QueryNamesAreTheEmulatorsOptions) {
  host::PageOptions page = host::ParsePageOptions(
      {{"depth", "4"}, {"video-memory", "none"}, {"seed", "7"}, {"no-sound", ""}});
  ASSERT_TRUE(page.ok) << page.problem;
  EXPECT_EQ(page.options.depth, 4);
  EXPECT_EQ(page.options.videoMemory, host::VideoMemory::None);
  EXPECT_EQ(page.options.seed, 7u);
  EXPECT_FALSE(page.options.sound);
}

TEST(PageOptions, EmptyQueryIsTheDefaultHandheld) {
  host::PageOptions page = host::ParsePageOptions({});
  ASSERT_TRUE(page.ok);
  platform::DeviceConfig config =
      host::DeviceConfigFor(page.options, host::HostKind::Page, {.storage = "/storage"});
  EXPECT_EQ(config.depth, 8);
  EXPECT_EQ(config.videoAddress, platform::kVideoAtCandidate);
  EXPECT_TRUE(config.sound);
  EXPECT_EQ(config.clock, platform::Clock::Virtual);
  EXPECT_EQ(config.storage, "/storage");
  EXPECT_FALSE(config.shareStorage);
  EXPECT_EQ(config.cpuMhz, platform::kHandheldCpuMhz);
}

struct Refused {
  Query query;
  std::string problem;
};

class PageOptionsRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(PageOptionsRefused, SaysWhatIsWrongInOneLine) {
  host::PageOptions page = host::ParsePageOptions(GetParam().query);
  EXPECT_FALSE(page.ok);
  EXPECT_EQ(page.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    BadQueries, PageOptionsRefused,
    ::testing::Values(
        Refused{{{"depth", "3"}}, "--depth 3: wants 2, 4, 8 or 16"},
        Refused{{{"video-memory", "somewhere"}},
                "--video-memory somewhere: wants none, auto or a page-aligned address such as "
                "0x0A1F0000"},
        Refused{{{"seed", "-1"}}, "--seed -1: wants a number from 0 to 4294967295"},
        Refused{{{"no-sound", "yes"}}, "--no-sound takes no value"},
        Refused{{{"depth", ""}}, "--depth needs a value (see --help)"},
        Refused{{{"colour", "red"}}, "unknown option --colour=red (see --help)"},
        Refused{{{"headless", ""}},
                "--headless has no meaning in a web page (it takes depth, video-memory, seed, "
                "no-sound, cpu-mhz, seconds, fail-alloc)"},
        Refused{{{"seed", "7"}, {"trace", "x.jsonl"}},
                "--trace has no meaning in a web page (it takes depth, video-memory, seed, "
                "no-sound, cpu-mhz, seconds, fail-alloc)"}));

TEST(PageOptions, DeviceFollowsTheOptions) {
  host::PageOptions page = host::ParsePageOptions({{"video-memory", "0x0A1F0000"},
                                                   {"fail-alloc", "3"},
                                                   {"seconds", "2.5"},
                                                   {"depth", "16"},
                                                   {"cpu-mhz", "75"}});
  ASSERT_TRUE(page.ok) << page.problem;
  EXPECT_EQ(page.options.stopMs, 2500u);
  platform::DeviceConfig config =
      host::DeviceConfigFor(page.options, host::HostKind::Page, {.storage = "/s"});
  EXPECT_EQ(config.videoAddress, 0x0A1F0000u);
  EXPECT_EQ(config.failAlloc, 3);
  EXPECT_EQ(config.depth, 16);
  EXPECT_EQ(config.cpuMhz, 75u);
}

}  // namespace
