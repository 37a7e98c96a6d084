/*
 * Converts resource table entries into resource-script type names, data file names and script
 * lines.
 */
#include "resource_script.h"

namespace winres {

std::string ScriptType(const char* type) {
  const std::string text = type;
  // For example, "#3" becomes "3". A lone "#" stays "#" because stripping requires more
  // characters.
  return text.size() > 1 && text[0] == '#' ? text.substr(1) : text;
}

std::string DataFileName(const platform::EmbeddedResource& resource) {
  return ScriptType(resource.type) + "_" + std::to_string(resource.id) + ".bin";
}

std::string ResourceScript(const platform::ResourceTable& table) {
  std::string script = "// Made by dozeze-winres from the program's resource table.\n";
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    // For example, an entry LZBITMAP with id 1000 gives the line: 1000 LZBITMAP
    // "LZBITMAP_1000.bin".
    script += std::to_string(r.id) + " " + ScriptType(r.type) + " \"" + DataFileName(r) + "\"\n";
  }
  return script;
}

}  // namespace winres
