// dozeze-tool bmp IN.bmp OUT.png: an 8-bit BMP picture as a PNG, in the
// colours of its own table.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "files/png_file.h"
#include "tool_files.h"

// Converts an 8-bit BMP to a palette PNG: it checks the arguments, refuses an output that
// CheckOutputAgainstInput rejects for the input, reads and decodes the file, and writes its pixels
// with the BMP's own colour table. It returns 2 for wrong arguments, the check's own status when
// that fails, and 1 for other failures.
int BmpCommand(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dozeze-tool bmp IN.bmp OUT.png\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (int status = CheckOutputAgainstInput(argv[1], argv[2], error); status != 0) {
    std::cerr << "dozeze-tool: " << error << "\n";
    return status;
  }
  if (!ReadWholeFile(argv[1], bytes, error)) {
    std::cerr << "dozeze-tool: " << error << "\n";
    return 1;
  }
  const auto image = art::DecodeBmp(bytes, &error);
  if (!image) {
    // Decoding errors are prefixed with the input path.
    std::cerr << "dozeze-tool: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  if (!files::WritePalettePng(argv[2], image->pixels.data(), image->width, image->height,
                              image->colours.data(), static_cast<int>(image->colours.size()),
                              &error)) {
    std::cerr << "dozeze-tool: " << error << "\n";
    return 1;
  }
  return 0;
}
