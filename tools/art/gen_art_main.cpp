// dozeze-gen-art OUTDIR: paints every picture of the program and writes them
// as BMP files, with the font header and the icons, for the resource compiler.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "font_header.h"
#include "icons.h"
#include "pictures.h"

namespace {

// The stream is checked only after writing; if opening failed, the write does nothing and the same
// check reports it.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "dozeze-gen-art: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 if any file failed to write, and 0 only when every
// file was written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dozeze-gen-art OUTDIR\n");
    return 2;
  }
  // Paths are built as dir + "/" + name with no check on the directory, so a missing OUTDIR shows
  // up as write failures.
  const std::string dir = argv[1];
  struct Picture {
    const char* file;
    // Each make function runs only when its own file is about to be written, so pictures are
    // painted one at a time.
    std::function<art::IndexedImage()> make;
  };
  const std::vector<Picture> pictures = {
      {"glyphs.bmp", art::MakeGlyphSheet},      {"wipe_mask.bmp", art::MakeWipeMask},
      {"intro.bmp", art::MakeIntroPicture},     {"meadow.bmp", art::MakeMeadowPicture},
      {"circuit.bmp", art::MakeCircuitPicture}, {"desert.bmp", art::MakeDesertPicture},
      {"nebula.bmp", art::MakeNebulaPicture},   {"fireplace.bmp", art::MakeFireplacePicture},
      {"tunnel.bmp", art::MakeTunnelPicture},   {"bee_strip.bmp", art::MakeBeeStrip},
      {"can_strip.bmp", art::MakeCanStrip},     {"planet.bmp", art::MakePlanetTexture},
      {"ball.bmp", art::MakeBallSprite},
  };
  bool ok = true;
  // WriteFile comes before && ok so that one failure does not short-circuit the rest; every
  // remaining file is still attempted.
  for (const Picture& p : pictures)
    ok = WriteFile(dir + "/" + p.file, art::EncodeBmp(p.make())) && ok;
  ok = WriteFile(dir + "/font_header.bin", art::MakeFontHeader()) && ok;
  // The icon set is built once and its three byte buffers go to three separate files.
  const art::IconSet icons = art::MakeIcons();
  ok = WriteFile(dir + "/icon_32.bin", icons.large) && ok;
  ok = WriteFile(dir + "/icon_16.bin", icons.small) && ok;
  ok = WriteFile(dir + "/icon_group.bin", icons.group) && ok;
  return ok ? 0 : 1;
}
