// dozeze: the demo on an emulated handheld.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/command_line/command_line.h"
#include "host/emulator_run.h"
#include "platform/resource_table.h"
#include "platform/wince.h"
#include "program_resources.h"

namespace {

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParsedCommandLine parsed = host::ParseCommandLine(args);
  switch (parsed.action) {
    case host::Action::Help:
      std::cout << host::HelpText();
      return 0;
    case host::Action::Version:
      std::cout << host::VersionText();
      return 0;
    case host::Action::Refuse:
      std::cerr << "dozeze: " << parsed.error << "\n";
      return 2;
    case host::Action::Run:
      break;
  }
  platform::SetResourceTable(ProgramResources());
  return host::RunEmulator(parsed.options, &WinMain, std::cerr);
}

}  // namespace

// Whatever escapes the run is one line and a failure, never an abort; the
// outputs' unfinished files are removed as the run unwinds.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "dozeze: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "dozeze: stopped by an unknown failure\n";
  }
  return 1;
}
