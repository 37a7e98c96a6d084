// Every option of dozeze, once: the parser, --help, the manual page's
// OPTIONS and USAGE.md's option list are all made from these records
// (scripts/docs.sh rewrites the two documents).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line/options.h"

namespace host {

enum class OptionGroup { Device, Time, Showing, Capturing, Driving, About };

struct OptionGroupTitle {
  OptionGroup group = OptionGroup::Device;
  std::string_view help;      // heading in --help; empty: no heading
  std::string_view document;  // heading in the manual and USAGE.md
};

// A word of the option's value and what it means, listed under the text
// (the input script's lines).
struct OptionTerm {
  std::string_view term;
  std::string_view meaning;
};

// A flag sets its field; an option with a value returns what is wrong with
// the value, empty when it took it.
using FlagSetter = void (*)(Options&);
using ValueSetter = std::string (*)(const std::string&, Options&);

struct OptionRecord {
  std::string_view name = {};      // "--depth"
  std::string_view argument = {};  // "2|4|8|16"; empty for a flag
  OptionGroup group = OptionGroup::Device;
  // --help's lines beside and under the name, wrapped as --help shows them.
  std::string_view help = {};
  // One command line, shown by --help and first in the documents.
  std::string_view example = {};
  // The documents' text: paragraphs with `literal` and *placeholder* marks
  // and [links](target); then terms, then further examples (lines).
  std::vector<std::string_view> text = {};
  std::vector<OptionTerm> terms = {};
  std::vector<std::string_view> moreExamples = {};
  FlagSetter flag = nullptr;
  ValueSetter value = nullptr;
  // May be given more than once (each value kept); any other option with a
  // value is refused the second time, as one of the two would be lost.
  bool repeatable = false;
  // Help and Version: what the command line asks for, above any other option.
  Action action = Action::Run;
  std::string_view shortName = {};  // "-h"; not shown by --help
};

// In the order --help and the documents list them.
std::span<const OptionGroupTitle> OptionGroups();
std::span<const OptionRecord> OptionTable();

// The record named exactly `name` ("--depth", or its short name), or null.
const OptionRecord* FindOption(std::string_view name);

}  // namespace host
