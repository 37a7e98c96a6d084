// Loading every picture of the program (decode, header, colour translation,
// pixel memory) beside decoding their streams alone, in decoded bytes per
// second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "assets/lzhuf.h"
#include "assets/picture.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "palette_332.h"
#include "platform/device.h"
#include "program_resources.h"

namespace {

// Collects pointers to every LZBITMAP entry, in table order, whatever their ids.
std::vector<const platform::EmbeddedResource*> Pictures() {
  std::vector<const platform::EmbeddedResource*> found;
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    if (std::strcmp(table.entries[i].type, "LZBITMAP") == 0) found.push_back(&table.entries[i]);
  }
  return found;
}

// The stream's first four bytes are the decoded size, little-endian, read straight from the
// resource data.
std::uint32_t DecodedSize(const platform::EmbeddedResource* r) {
  return r->data[0] | r->data[1] << 8 | r->data[2] << 16 |
         static_cast<std::uint32_t>(r->data[3]) << 24;
}

// The sum is kept in 64 bits, so totals past 4 GiB, counted over many pictures, cannot wrap.
std::int64_t TotalDecoded(const std::vector<const platform::EmbeddedResource*>& pictures) {
  std::int64_t total = 0;
  for (const auto* r : pictures) total += DecodedSize(r);
  return total;
}

void DecodeAllPictures(benchmark::State& state) {
  const auto pictures = Pictures();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    for (const auto* r : pictures) {
      // Re-zeroing inside the timed loop puts the fill cost in the measurement, as the loader pays
      // it.
      out.assign(DecodedSize(r), 0);  // the loader's zero-filled buffer
      LzhufDecode(r->data, static_cast<std::uint32_t>(r->size), out.data(),
                  static_cast<std::uint32_t>(out.size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalDecoded(pictures));
  state.counters["pictures"] = static_cast<double>(pictures.size());
}

void LoadAllPictures(benchmark::State& state) {
  const auto pictures = Pictures();
  // Colour translation reads Graphics.paletteEntries, so it is set before any load. The device
  // gets the program's resources, so LoadPicture can find each picture by id.
  auto palette = Palette332();
  Graphics.paletteEntries = palette.data();
  platform::DeviceConfig config;
  config.resources = ProgramResources();
  auto device = std::make_unique<platform::Device>(config);
  for (auto _ : state) {
    for (const auto* r : pictures) {
      Surface* surface = LoadPicture(nullptr, r->id);
      if (surface == nullptr) state.SkipWithError("a picture did not load");
      FreeSurface(surface);
    }
  }
  // The palette is a local vector, so the global pointer is cleared before it goes out of scope.
  device.reset();
  Graphics.paletteEntries = nullptr;
  state.SetBytesProcessed(state.iterations() * TotalDecoded(pictures));
  state.counters["pictures"] = static_cast<double>(pictures.size());
}

// One iteration loads every picture, so milliseconds suit the figures.
BENCHMARK(DecodeAllPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAllPictures)->Unit(benchmark::kMillisecond);

}  // namespace
