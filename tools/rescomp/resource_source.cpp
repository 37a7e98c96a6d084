/*
 * Renders the compiled resources as C++ text. One byte array is written per resource, followed by
 * a table that points at each array with its type, id and size. ProgramResources() returns that
 * table.
 */
#include "resource_source.h"

#include <cstdio>

namespace rescomp {

std::string ResourceSource(const std::vector<CompiledResource>& resources) {
  std::string out =
      "// Made by dozeze-rescomp from resources/manifest.txt at build time.\n"
      "#include <cstdint>\n"
      "#include <iterator>\n\n"
      "#include \"program_resources.h\"\n\n"
      "namespace {\n\n";
  // Each formatted byte, " 0x%02x,", takes six characters plus the terminator, so eight chars is
  // enough.
  char hex[8];
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const CompiledResource& r = resources[i];
    out += "// " + r.type + " " + std::to_string(r.id) + "\n";
    // Arrays are named by position, so table row i below refers to kResource i.
    out += "const std::uint8_t kResource" + std::to_string(i) + "[] = {";
    for (std::size_t k = 0; k < r.bytes.size(); ++k) {
      // A line break comes before every sixteenth byte, giving rows of sixteen values.
      out += k % 16 == 0 ? "\n   " : "";
      std::snprintf(hex, sizeof hex, " 0x%02x,", r.bytes[k]);
      out += hex;
    }
    out += "\n};\n\n";
  }
  out += "const platform::EmbeddedResource kEntries[] = {\n";
  // The table keeps the input order, which is the manifest order without skipped entries.
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const std::string name = "kResource" + std::to_string(i);
    out += "    {\"" + resources[i].type + "\", " + std::to_string(resources[i].id) + ", " + name +
           ", sizeof " + name + "},\n";
  }
  out +=
      "};\n\n"
      "}  // namespace\n\n"
      "platform::ResourceTable ProgramResources() { return {kEntries, std::size(kEntries)}; }\n";
  return out;
}

}  // namespace rescomp
