/*
 * Turns an argument list into a ParsedCommandLine by looking up each name in the option table and
 * letting that record's flag or value handler write into Options. The first error ends the parse
 * with a Refuse result that carries the message. Once every argument has been read, the rules that
 * join --video-mirror to --video-memory are checked. DefaultStorage picks a storage folder from
 * two environment strings.
 */
#include "host/command_line/command_line.h"

#include <algorithm>

#include "host/command_line/option_table.h"

namespace host {
namespace {

ParsedCommandLine Refuse(const std::string& message) {
  ParsedCommandLine result;
  result.action = Action::Refuse;
  result.error = message;
  return result;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  // Only non-repeatable options are recorded here; a second occurrence of one is refused.
  std::vector<const OptionRecord*> given;  // options with a value, so far
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--name=value" splits at the first '='. Without '=', the whole argument is the name and a
    // value, if needed, is the next argument.
    std::size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    const OptionRecord* option = FindOption(name);
    // --help and --version end the parse where they stand; with a value
    // they are nothing we know.
    if (option && option->action != Action::Run && equals == std::string::npos) {
      result.action = option->action;
      return result;
    }
    // A table record with neither handler is treated like an unknown name.
    if (!option || (!option->flag && !option->value)) {
      return Refuse("unknown option " + arg + " (see --help)");
    }
    if (option->flag) {
      if (equals != std::string::npos) return Refuse(name + " takes no value");
      option->flag(result.options);
      continue;
    }
    if (!option->repeatable) {
      if (std::find(given.begin(), given.end(), option) != given.end()) {
        return Refuse(name + " is given more than once; it takes one value");
      }
      given.push_back(option);
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Consumes the next argument, so the loop does not read "--x 5"'s 5 as an option.
      value = args[++i];
    } else {
      return Refuse(name + " needs a value (see --help)");
    }
    std::string problem = option->value(value, result.options);
    if (!problem.empty()) return Refuse(name + " " + value + ": " + problem);
  }
  const Options& o = result.options;
  if (o.videoMirror != 0) {
    if (o.videoMemory != VideoMemory::Address) {
      return Refuse("--video-mirror needs video memory at a fixed --video-memory ADDRESS");
    }
    // Both mappings must fit side by side: the largest screen is 300 KiB.
    const std::uint32_t apart = o.videoMirror > o.videoAddress ? o.videoMirror - o.videoAddress
                                                               : o.videoAddress - o.videoMirror;
    if (apart < 300 * 1024)
      return Refuse("--video-mirror must lie 300 KiB or more from the memory");
  }
  return result;
}

std::string DefaultStorage(const char* xdgDataHome, const char* home) {
  // XDG_DATA_HOME counts only as an absolute path; a relative value falls through to HOME.
  if (xdgDataHome && *xdgDataHome == '/') return std::string(xdgDataHome) + "/dozeze";
  if (home && *home) return std::string(home) + "/.local/share/dozeze";
  return "";
}

}  // namespace host
