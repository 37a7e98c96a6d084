#include <string_view>

#include "host/command_line/command_line.h"
#include "host/command_line/option_table.h"

#ifndef DZ_VERSION
#error "DZ_VERSION is the project's version, defined by src/host/CMakeLists.txt"
#endif

namespace host {
namespace {

constexpr std::string_view kIntro =
    "Usage: dozeze [OPTION]...\n"
    "Runs Do Zeze on an emulated 640x240 Windows CE 2.0 handheld.\n";

// The window's own keys, shown before the options about dozeze itself.
constexpr std::string_view kWindowKeys =
    "In the window (these keys never reach the handheld)\n"
    "  Alt+Enter, F11            fullscreen and back\n"
    "  F12, Ctrl+F5              a screenshot of the device screen into the\n"
    "                            current folder (dozeze-YYYYMMDD-HHMMSS.png)\n";

constexpr std::string_view kClosing =
    "An option with a value is given once; only --screenshot may be repeated.\n"
    "\n"
    "Outputs are written beside their file (FILE.partPID-N) and moved over it\n"
    "when complete: a failed run leaves what was there. The first Ctrl+C (or\n"
    "SIGTERM) ends the run through the program's own shutdown with recordings\n"
    "complete; a second ends at once.\n"
    "\n"
    "Exit status: the program's own; 1 when an output could not be written or\n"
    "the emulator cannot start; 2 for a bad command line or a file it names that\n"
    "cannot be used; 130 after Ctrl+C, 143 after SIGTERM.\n";

// The help column: an option's first line stands beside its name when the
// name leaves room, else under it; its example sits two further in, or, when
// that would pass a terminal's 80 columns, further out to the left, still
// whole on one line for copying.
constexpr std::size_t kHelpColumn = 28;
constexpr std::size_t kExampleColumn = kHelpColumn + 2;
constexpr std::size_t kLongExampleColumn = 4;
constexpr std::size_t kHelpWidth = 80;

void AppendOption(const OptionRecord& option, std::string& out) {
  std::string head = "  " + std::string(option.name);
  if (!option.argument.empty()) head += " " + std::string(option.argument);
  if (head.size() + 2 > kHelpColumn) {
    out += head + "\n" + std::string(kHelpColumn, ' ');
  } else {
    out += head + std::string(kHelpColumn - head.size(), ' ');
  }
  std::string_view help = option.help;
  for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
    out += std::string(help.substr(0, end)) + "\n" + std::string(kHelpColumn, ' ');
    help.remove_prefix(end + 1);
  }
  out += std::string(help) + "\n";
  const std::size_t column =
      kExampleColumn + option.example.size() <= kHelpWidth ? kExampleColumn : kLongExampleColumn;
  out += std::string(column, ' ') + std::string(option.example) + "\n";
}

}  // namespace

std::string HelpText() {
  std::string out(kIntro);
  for (const OptionGroupTitle& group : OptionGroups()) {
    out += "\n";
    if (group.group == OptionGroup::About) out += std::string(kWindowKeys) + "\n";
    if (!group.help.empty()) out += std::string(group.help) + "\n";
    for (const OptionRecord& option : OptionTable()) {
      if (option.group == group.group) AppendOption(option, out);
    }
  }
  return out + "\n" + std::string(kClosing);
}

std::string VersionText() {
  return "dozeze " DZ_VERSION " (Do Zeze 1.3)\n";
}

}  // namespace host
