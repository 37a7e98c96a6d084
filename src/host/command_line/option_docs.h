// The option table as the manual page's OPTIONS (roff) and as USAGE.md's
// option list (Markdown); scripts/docs.sh writes them between the marker
// lines of docs/dozeze.6 and docs/USAGE.md, and a test fails when those
// files hold anything else there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::string_view kManualBegin =
    ".\\\" Options: made from src/host/command_line/option_table.cpp by scripts/docs.sh";
inline constexpr std::string_view kManualEnd = ".\\\" End of options";
inline constexpr std::string_view kMarkdownBegin =
    "<!-- Options: made from src/host/command_line/option_table.cpp by scripts/docs.sh -->";
inline constexpr std::string_view kMarkdownEnd = "<!-- End of options -->";

// The options as roff for a man page, lines between the markers.
std::string ManualOptions();
// The options as Markdown, lines between the markers.
std::string MarkdownOptions();

// The table's text marks (`literal`, *placeholder*, [link](target)) as
// roff: bold, italic, the link's words; backslashes and the hyphens of
// literals escaped.
std::string RoffText(std::string_view marked);

// `document` with the lines between the line `begin` and the line `end`
// replaced by `body`; nothing when either marker line is missing.
std::optional<std::string> ReplaceBetween(const std::string& document, std::string_view begin,
                                          std::string_view end, const std::string& body);

}  // namespace host
