// dozeze-gen-music OUT.mod: writes the demo's music module.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "composition.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dozeze-gen-music OUT.mod\n";
    return 2;
  }
  // The module is composed and serialised before the output file is opened, so a failure there
  // creates no file.
  const std::vector<std::uint8_t> bytes = music::WriteModule(music::ComposeDemoSong());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Checked once after the write: a failed open also leaves the stream failed, so this one test
  // covers both.
  if (!out) {
    std::cerr << "dozeze-gen-music: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
