// dozeze-tool: the program's codecs and resources as command-line utilities.
// Each row of the table hands the rest of the command line to one command.
#include <cstring>
#include <exception>
#include <iostream>

#include "files/ending_signals.h"

// The commands, each in its own file of this folder. A command gets argv
// from its own name on and returns the exit status (2 for usage errors).
int LzhufCommand(int argc, char** argv);
int ResCommand(int argc, char** argv);
int BmpCommand(int argc, char** argv);
int ModCommand(int argc, char** argv);

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(int argc, char** argv);
};

constexpr Command kCommands[] = {
    {"lzhuf", "lzhuf encode|decode IN OUT", LzhufCommand},
    {"res", "res list | res extract TYPE ID OUT", ResCommand},
    {"bmp", "bmp IN.bmp OUT.png", BmpCommand},
    {"mod", "mod info FILE | mod render FILE OUT.wav [--seconds S]", ModCommand},
};

void PrintUsage(std::ostream& out) {
  out << "usage: dozeze-tool COMMAND ...\n";
  for (const Command& command : kCommands) out << "  dozeze-tool " << command.usage << "\n";
}

int Main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(std::cout);
    return 0;
  }
  if (argc >= 2) {
    for (const Command& command : kCommands) {
      if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
    }
    std::cerr << "dozeze-tool: unknown command '" << argv[1] << "'\n";
  }
  PrintUsage(std::cerr);
  return 2;
}

}  // namespace

// Whatever escapes a command is one line and a failure, never an abort.
int main(int argc, char** argv) {
  // Ctrl+C and the like leave no half-written output behind.
  files::RemoveOutputsOnEndingSignals("dozeze-tool");
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "dozeze-tool: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "dozeze-tool: stopped by an unknown failure\n";
  }
  return 1;
}
