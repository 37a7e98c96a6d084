// docs/DIFFERENCES.md lists every mended fault and kept quirk with a link to
// each place; the places carry "// Mended:" and "// Kept quirk:" comments.
// The two must agree file by file, or the list has gone stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "case_files.h"

namespace {

namespace fs = std::filesystem;

using PlaceCounts = std::map<std::string, int>;  // repository path -> places

// A tag counts wherever it appears in a line, including inside a quoted string.
constexpr const char* kMendedTag = "// Mended:";
constexpr const char* kQuirkTag = "// Kept quirk:";
constexpr const char* kMendedHeading = "## Mended faults";
constexpr const char* kQuirkHeading = "## Kept quirks";

// Lines of each source file under src/ that carry the tag.
PlaceCounts TaggedPlaces(const fs::path& root, const std::string& tag) {
  PlaceCounts places;
  // Only src/ is scanned, so these constants under tests/ never count.
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    std::istringstream lines(ReadBytes(entry.path().string()));
    // The path is made relative to root with forward slashes, so it matches the "src/..." form the
    // links capture.
    const std::string file = fs::relative(entry.path(), root).generic_string();
    for (std::string line; std::getline(lines, line);) {
      // A line counts once, even if it holds the tag twice.
      if (line.find(tag) != std::string::npos) ++places[file];
    }
  }
  return places;
}

// The table of one section: each row's last cell links its places as
// [name](../src/...). A row that links nothing counts under "".
PlaceCounts ListedPlaces(const std::string& document, const std::string& heading) {
  PlaceCounts places;
  // The heading must end its line; if it is absent, the map comes back empty.
  const auto start = document.find(heading + "\n");
  if (start == std::string::npos) return places;
  // In the last section, end is npos, and substr then takes the rest of the document.
  const auto end = document.find("\n## ", start + heading.size());
  std::istringstream lines(document.substr(start, end - start));
  // Captures the path after "../": "[x.cpp](../src/x.cpp)" gives "src/x.cpp".
  const std::regex link(R"(\]\(\.\./(src/[^)]+)\))");
  bool header = true;
  for (std::string line; std::getline(lines, line);) {
    // Any line that is not a table row resets header, so the next table's first row is read as its
    // heading.
    if (line.rfind("|", 0) != 0) {
      header = true;
      continue;
    }
    // The heading row leaves header true, and the "|---" rule turns it false, so rows count only
    // after the rule.
    if (header || line.rfind("|---", 0) == 0) {  // the heading row, its rule
      header = line.rfind("|---", 0) != 0;
      continue;
    }
    // The search starts before the final '|', so it finds the pipe that opens the last cell: "| e
    // | f | nowhere |" gives "| nowhere |".
    const std::string where = line.substr(line.rfind('|', line.size() - 2));
    int links = 0;
    for (std::sregex_iterator it(where.begin(), where.end(), link), last; it != last; ++it) {
      ++places[(*it)[1].str()];
      ++links;
    }
    if (links == 0) ++places[""];
  }
  return places;
}

std::string Disagreements(const PlaceCounts& tagged, const PlaceCounts& listed) {
  std::string text;
  // insert keeps tagged's entry for a shared key, so all serves only as the union of files.
  PlaceCounts all = tagged;
  all.insert(listed.begin(), listed.end());
  for (const auto& [file, unused] : all) {
    const int tags = tagged.contains(file) ? tagged.at(file) : 0;
    const int rows = listed.contains(file) ? listed.at(file) : 0;
    // The map's order sorts the report, putting "" first, as the second test expects.
    if (tags == rows) continue;
    text += (file.empty() ? std::string("(a row without a place)") : file) + ": " +
            std::to_string(tags) + " tags, " + std::to_string(rows) + " links\n";
  }
  return text;
}

TEST(DifferencesTest, EveryTaggedPlaceIsListedAndEveryListedPlaceTagged) {
  const fs::path root = DZ_SOURCE_DIR;
  const std::string document = ReadBytes((root / "docs" / "DIFFERENCES.md").string());
  ASSERT_NE(document.find(kMendedHeading), std::string::npos);
  ASSERT_NE(document.find(kQuirkHeading), std::string::npos);
  for (const auto& [tag, heading] :
       {std::pair{kMendedTag, kMendedHeading}, std::pair{kQuirkTag, kQuirkHeading}}) {
    const PlaceCounts tagged = TaggedPlaces(root, tag);
    // An empty tag scan would let an empty table agree by default.
    EXPECT_FALSE(tagged.empty()) << tag;
    EXPECT_EQ(Disagreements(tagged, ListedPlaces(document, heading)), "") << heading;
  }
}

TEST(DifferencesTest, ListedPlacesCountEachLinkOfEachRow) {
  const std::string document =
      "# t\n\n## Kept quirks\n\n| Quirk | Why | Where |\n|---|---|---|\n"
      "| a | b | [x.cpp](../src/x.cpp) `F`, [y.h](../src/y.h) |\n"
      "| c | d | [x.cpp](../src/x.cpp) `G` |\n"
      "| e | f | nowhere |\n\n## Next\n\n| [z.cpp](../src/z.cpp) |\n";
  // x.cpp has two links across two rows, and the "nowhere" row counts under "". z.cpp lies in the
  // next section and is left out.
  const PlaceCounts expected{{"src/x.cpp", 2}, {"src/y.h", 1}, {"", 1}};
  EXPECT_EQ(ListedPlaces(document, kQuirkHeading), expected);
  EXPECT_EQ(Disagreements({{"src/x.cpp", 1}, {"src/y.h", 1}}, expected),
            "(a row without a place): 0 tags, 1 links\nsrc/x.cpp: 1 tags, 2 links\n");
}

}  // namespace
