// dozeze-winres FOLDER: writes FOLDER/dozeze.rc and one data file per
// resource of the program's table. Files are only rewritten when they change,
// so the Windows program is relinked only when a resource changed.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "program_resources.h"
#include "resource_script.h"

namespace {

bool WriteIfChanged(const std::string& path, const std::string& bytes) {
  std::ifstream old(path, std::ios::binary);
  if (old && std::string{std::istreambuf_iterator<char>(old), {}} == bytes) return true;
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dozeze-winres FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    const std::string path = folder + "/" + winres::DataFileName(r);
    if (!WriteIfChanged(path, std::string(reinterpret_cast<const char*>(r.data), r.size))) {
      std::fprintf(stderr, "dozeze-winres: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string script = folder + "/dozeze.rc";
  if (!WriteIfChanged(script, winres::ResourceScript(table))) {
    std::fprintf(stderr, "dozeze-winres: cannot write %s\n", script.c_str());
    return 1;
  }
  return 0;
}
