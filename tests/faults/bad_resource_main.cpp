// The emulator with one of the program's resources damaged:
//   dozeze-bad-resource TYPE ID VARIANT [dozeze options...]
// TYPE and ID as `dozeze-tool res list` shows them; VARIANT one of
// ResourceVariantNames(). One case a process, since the program's state is global.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "host/command_line/command_line.h"
#include "host/emulator_run.h"
#include "platform/resource_table.h"
#include "platform/wince.h"
#include "program_resources.h"
#include "resource_variants.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: dozeze-bad-resource TYPE ID VARIANT [dozeze options...]\n";
    return 2;
  }
  const std::string type = argv[1];
  const int id = std::atoi(argv[2]);
  const platform::ResourceTable program = ProgramResources();
  std::vector<platform::EmbeddedResource> entries(program.entries, program.entries + program.count);
  std::vector<std::uint8_t> damaged;
  bool found = false;
  for (platform::EmbeddedResource& entry : entries) {
    if (entry.type != type || entry.id != id) continue;
    const std::vector<std::uint8_t> original(entry.data, entry.data + entry.size);
    if (!MakeResourceVariant(argv[3], original, &damaged)) {
      std::cerr << "dozeze-bad-resource: no variant " << argv[3] << "\n";
      return 2;
    }
    // An empty resource still points somewhere, as a real one would.
    damaged.reserve(1);
    entry.data = damaged.data();
    entry.size = damaged.size();
    found = true;
  }
  if (!found) {
    std::cerr << "dozeze-bad-resource: no resource " << type << " " << id << "\n";
    return 2;
  }

  const host::ParsedCommandLine parsed =
      host::ParseCommandLine(std::vector<std::string>(argv + 4, argv + argc));
  if (parsed.action != host::Action::Run) {
    std::cerr << "dozeze-bad-resource: " << parsed.error << "\n";
    return 2;
  }
  platform::SetResourceTable({entries.data(), entries.size()});
  return host::RunEmulator(parsed.options, &WinMain, std::cerr);
}
