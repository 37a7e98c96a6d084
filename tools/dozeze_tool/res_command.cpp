// dozeze-tool res list | res extract TYPE ID OUT: the resources compiled into
// the program. Pictures are extracted decompressed, as BMP files.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "assets/lzhuf.h"
#include "files/little_endian.h"
#include "files/output_file.h"
#include "program_resources.h"
#include "tool_files.h"

namespace {

// Resources of this type hold a little-endian 32-bit decoded size followed by compressed data.
// List and Extract decode them, and show or write every other type exactly as stored.
constexpr const char* kPictureType = "LZBITMAP";

// A resource shorter than 4 bytes yields 0, so Decompress then returns an empty picture.
std::uint32_t SizeWord(const platform::EmbeddedResource& r) {
  if (r.size < 4) return 0;
  return files::Get32({r.data, r.size}, 0);
}

std::vector<std::uint8_t> Decompress(const platform::EmbeddedResource& r) {
  // The buffer is sized from the size word alone, so the decoded picture is exactly as long as
  // that word says.
  std::vector<std::uint8_t> picture(SizeWord(r));
  LzhufDecode(r.data, static_cast<std::uint32_t>(r.size), picture.data(),
              static_cast<std::uint32_t>(picture.size()));
  return picture;
}

// The names the manifest uses for the numbered icon types work here too.
std::string TableType(const std::string& name) {
  // Any other name, "#3" included, is compared with the table's type unchanged.
  if (name == "ICON") return "#3";
  if (name == "GROUP_ICON") return "#14";
  return name;
}

int List() {
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    std::cout << r.type << "\t" << r.id << "\t" << r.size << " bytes";
    if (r.type == std::string(kPictureType)) {
      const std::vector<std::uint8_t> bmp = Decompress(r);
      // 54 bytes cover the 14-byte BMP file header and the 40-byte info header, so offsets 18, 22
      // and 46 (width, height, colours used) can be read. A colours-used value of 0 means a full
      // palette and is shown as 256.
      if (bmp.size() >= 54) {
        const auto field = [&](std::size_t at) { return files::Get32(bmp, at); };
        const int colours = field(46) == 0 ? 256 : field(46);
        std::cout << ", " << bmp.size() << " decoded: " << field(18) << " x " << field(22) << ", "
                  << colours << " colours";
      }
    }
    std::cout << "\n";
  }
  return 0;
}

int Extract(const std::string& type, const std::string& id, const std::string& out) {
  std::string error;
  if (!CheckOutput(out, error)) {
    std::cerr << "dozeze-tool: " << error << "\n";
    return 1;
  }
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    // The id is compared as decimal text, so "007" never matches resource 7. The first entry whose
    // type and id both match is written.
    if (r.type != TableType(type) || std::to_string(r.id) != id) continue;
    // Pictures are written decoded, so the output is an ordinary BMP file. Any other type is
    // copied byte for byte.
    const std::vector<std::uint8_t> bytes =
        r.type == std::string(kPictureType) ? Decompress(r)
                                            : std::vector<std::uint8_t>(r.data, r.data + r.size);
    if (!WriteWholeFile(out, bytes, error)) {
      std::cerr << "dozeze-tool: " << error << "\n";
      return 1;
    }
    return 0;
  }
  std::cerr << "dozeze-tool: no resource " << type << " " << id << " (see dozeze-tool res list)\n";
  return 1;
}

}  // namespace

int ResCommand(int argc, char** argv) {
  // argv[1] names the action. Any other action or argument count prints the usage and returns 2.
  if (argc == 2 && std::string(argv[1]) == "list") return List();
  if (argc == 5 && std::string(argv[1]) == "extract") return Extract(argv[2], argv[3], argv[4]);
  std::cerr << "usage: dozeze-tool res list\n"
               "       dozeze-tool res extract TYPE ID OUT\n";
  return 2;
}
