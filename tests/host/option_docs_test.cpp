/*
 * Keeps the option table, the generated documentation and the shipped documents consistent.
 * ManualOptions and MarkdownOptions render the table, RoffText turns its markup into roff, and
 * ReplaceBetween splices a rendered block between the marker lines of a document. The tests
 * rebuild each document in memory and require it to equal the file on disk. They also check the
 * table's own rules and scan the shipped files for control bytes.
 */
#include "host/command_line/option_docs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line/option_table.h"

namespace {

std::string ReadDocument(const std::string& name) {
  // Binary mode keeps line ends as they are, so the comparison is byte for byte. A missing file
  // reads as empty and then fails for lack of markers.
  std::ifstream in(std::string(DZ_DOCS_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OptionDocs, ManualAndUsageHoldTheTable) {
  struct Case {
    const char* file;
    std::string_view begin;
    std::string_view end;
    std::string body;
  };
  for (const auto& [file, begin, end, body] : std::vector<Case>{
           {"dozeze.6", host::kManualBegin, host::kManualEnd, host::ManualOptions()},
           {"USAGE.md", host::kMarkdownBegin, host::kMarkdownEnd, host::MarkdownOptions()}}) {
    const std::string document = ReadDocument(file);
    // Splicing in the current rendering and getting the file back unchanged means the file already
    // holds that rendering.
    std::optional<std::string> made = host::ReplaceBetween(document, begin, end, body);
    ASSERT_TRUE(made.has_value()) << file << " lacks its option markers";
    EXPECT_TRUE(*made == document)
        << "docs/" << file << " differs from the option table: run bash scripts/docs.sh";
  }
}

TEST(OptionDocs, EveryOptionIsDocumentedAndDoesOneThing) {
  for (const host::OptionRecord& option : host::OptionTable()) {
    const std::string name(option.name);
    EXPECT_TRUE(name.starts_with("--")) << name;
    EXPECT_FALSE(option.help.empty()) << name;
    EXPECT_FALSE(option.text.empty()) << name;
    EXPECT_TRUE(option.example.starts_with("dozeze ")) << name;
    // A space is added after the example, so the name must be followed by a space; "--seed" would
    // not match inside "--seeds".
    EXPECT_NE((std::string(option.example) + " ").find(name + " "), std::string::npos) << name;
    // Exactly one of these must hold: a flag to set, a value to store, or an action other than
    // running.
    const int roles =
        (option.flag != nullptr) + (option.value != nullptr) + (option.action != host::Action::Run);
    EXPECT_EQ(roles, 1) << name;
    // An option names an argument exactly when it stores a value, and only value options may
    // repeat.
    EXPECT_EQ(option.value != nullptr, !option.argument.empty()) << name;
    EXPECT_TRUE(!option.repeatable || option.value != nullptr) << name;
    // Pointer equality means the lookup by name finds this very record, so a second option with
    // the same name would fail here.
    EXPECT_EQ(host::FindOption(name), &option) << name;
  }
}

TEST(OptionDocs, MarksBecomeRoff) {
  struct Case {
    const char* marked;
    const char* roff;
  };
  for (auto [marked, roff] : std::vector<Case>{
           {"plain page-aligned words", "plain page-aligned words"},
           {"needs `--video-memory` *ADDRESS*",
            "needs \\fB\\-\\-video\\-memory\\fR \\fIADDRESS\\fR"},
           {"`\\windows\\X` on the device", "\\fB\\ewindows\\eX\\fR on the device"},
           {"the *N*-th call", "the \\fIN\\fR-th call"},
           {"[ARCHITECTURE.md](ARCHITECTURE.md#the-devices-pace) says", "ARCHITECTURE.md says"},
           {"N\u00d7N, 1\u2013254 \u2014 a", "N\\(muN, 1\\(en254 \\(em a"},
           {"a [bracket alone", "a [bracket alone"},
       }) {
    EXPECT_EQ(host::RoffText(marked), roff) << marked;
  }
}

TEST(OptionDocs, ReplacesOnlyBetweenWholeMarkerLines) {
  struct Case {
    const char* document;
    std::optional<std::string> made;
  };
  for (const auto& [document, made] : std::vector<Case>{
           {"head\nBEGIN\nold\nlines\nEND\ntail\n", "head\nBEGIN\nnew\nEND\ntail\n"},
           {"BEGIN\nEND", "BEGIN\nnew\nEND"},
           {"head\nold\nEND\n", std::nullopt},
           {"head\nBEGIN\nold\n", std::nullopt},
           {"END\nBEGIN\nold\n", std::nullopt},
           {"a BEGIN\nold\nEND\n", std::nullopt},
           {"BEGIN\nold ENDS\nEND\n", "BEGIN\nnew\nEND\n"},
       }) {
    EXPECT_EQ(host::ReplaceBetween(document, "BEGIN", "END", "new\n"), made) << document;
  }
}

// What ships for people to read: a control byte in it (a form feed where
// a roff escape was meant, say) shows as garbage in man or a browser.
TEST(ShippedDocuments, HoldNoControlBytesButNewlineAndTab) {
  namespace fs = std::filesystem;
  const fs::path docs(DZ_DOCS_DIR);
  // The man page and the top-level README, plus every Markdown file found in the docs folder.
  std::vector<fs::path> files = {docs / "dozeze.6", docs.parent_path() / "README.md"};
  for (const fs::directory_entry& entry : fs::directory_iterator(docs)) {
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  }
  // More than three files means the folder scan found at least two Markdown files besides the two
  // named ones.
  ASSERT_GT(files.size(), 3u);
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::string line;
    // getline drops each newline, so only the other bytes are checked. A carriage return is a
    // control byte and fails.
    for (int number = 1; std::getline(in, line); ++number) {
      for (std::size_t column = 0; column < line.size(); ++column) {
        const auto byte = static_cast<unsigned char>(line[column]);
        const bool control = (byte < 0x20 && byte != '\t') || byte == 0x7F;
        EXPECT_FALSE(control) << file.string() << ":" << number << ":" << column + 1
                              << ": control byte " << int{byte};
      }
    }
  }
}

}  // namespace
