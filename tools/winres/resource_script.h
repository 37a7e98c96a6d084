// A resource table written out as a Windows resource script: one line per
// resource, each naming a file that holds the resource's bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/resource_table.h"

namespace winres {

struct ScriptFile {
  std::string name;  // file name, relative to the script
  const platform::EmbeddedResource* resource;
};

// The type as a resource script names it: "#3" becomes 3, a name stays a name.
std::string ScriptType(const char* type);

// The data file of one resource, e.g. "LZBITMAP_1000.bin" or "3_1.bin".
std::string DataFileName(const platform::EmbeddedResource& resource);

// Lines "ID TYPE \"FILE\"" for every entry, in table order.
std::string ResourceScript(const platform::ResourceTable& table);

}  // namespace winres
