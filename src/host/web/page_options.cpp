#include "host/web/page_options.h"

#include "host/command_line/command_line.h"

#include <algorithm>
#include <iterator>

namespace host {
namespace {

bool OnPage(const std::string& name) {
  return std::any_of(std::begin(kPageOptions), std::end(kPageOptions),
                     [&](const char* known) { return name == known; });
}

std::string PageNames() {
  std::string names;
  for (const char* name : kPageOptions) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

}  // namespace

PageOptions ParsePageOptions(const std::vector<std::pair<std::string, std::string>>& query) {
  PageOptions result;
  std::vector<std::string> args;
  for (const auto& [name, value] : query) {
    args.push_back(value.empty() ? "--" + name : "--" + name + "=" + value);
  }
  ParsedCommandLine parsed = ParseCommandLine(args);
  if (parsed.action == Action::Refuse) {
    result.problem = parsed.error;
    return result;
  }
  for (const auto& [name, value] : query) {
    if (!OnPage(name)) {
      result.problem = "--" + name + " has no meaning in a web page (it takes " + PageNames() + ")";
      return result;
    }
  }
  result.ok = true;
  result.options = parsed.options;
  return result;
}

}  // namespace host
