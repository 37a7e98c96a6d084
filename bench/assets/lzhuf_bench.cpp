// LZHUF decoding of background-sized pictures, in bytes of output per
// second, beside a plain copy of the same bytes and the step-by-step
// reference decoder: the program's own background 1000 and a made-up
// picture of dithered waves that leaves the coder more literals to decode.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_encoder.h"
#include "lzhuf_reference.h"
#include "program_resources.h"
#include "sample_pictures.h"

namespace {

struct Sample {
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> picture;
};

Sample Background1000() {
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    if (r.id != 1000 || std::strcmp(r.type, "LZBITMAP") != 0) continue;
    Sample s;
    s.stream.assign(r.data, r.data + r.size);
    const std::uint32_t size = s.stream[0] | s.stream[1] << 8 | s.stream[2] << 16 |
                               static_cast<std::uint32_t>(s.stream[3]) << 24;
    s.picture.resize(size);
    lzhuf::ReferenceWindow window;
    lzhuf::DecodeReference(s.stream, s.picture, window);
    return s;
  }
  return {};
}

Sample DitheredWaves() {
  Sample s;
  s.picture = lzhuf::BackgroundBmp(640, 240, 256, 1000);
  s.stream = LzhufEncode(s.picture);
  return s;
}

const Sample& TheSample(int which) {
  static const Sample samples[] = {Background1000(), DitheredWaves()};
  return samples[which];
}

void SetUp(benchmark::State& state, const Sample& s) {
  state.SetLabel(state.range(0) == 0 ? "background 1000" : "dithered waves");
  if (s.picture.empty()) state.SkipWithError("no picture");
}

void Finish(benchmark::State& state, const Sample& s) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.picture.size()));
  state.counters["ratio"] = static_cast<double>(s.picture.size()) / s.stream.size();
}

void MemcpyOfThePicture(benchmark::State& state) {
  const Sample& s = TheSample(static_cast<int>(state.range(0)));
  SetUp(state, s);
  std::vector<std::uint8_t> out(s.picture.size());
  for (auto _ : state) {
    std::memcpy(out.data(), s.picture.data(), s.picture.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Finish(state, s);
}

void LzhufDecodeThePicture(benchmark::State& state) {
  const Sample& s = TheSample(static_cast<int>(state.range(0)));
  SetUp(state, s);
  std::vector<std::uint8_t> out(s.picture.size());
  for (auto _ : state) {
    LzhufDecode(s.stream.data(), static_cast<std::uint32_t>(s.stream.size()), out.data(),
                static_cast<std::uint32_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  if (out != s.picture) state.SkipWithError("decoded picture differs");
  Finish(state, s);
}

void ReferenceDecodeThePicture(benchmark::State& state) {
  const Sample& s = TheSample(static_cast<int>(state.range(0)));
  SetUp(state, s);
  std::vector<std::uint8_t> out(s.picture.size());
  lzhuf::ReferenceWindow window;
  for (auto _ : state) {
    lzhuf::DecodeReference(s.stream, out, window);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, s);
}

BENCHMARK(MemcpyOfThePicture)->Arg(0)->Arg(1);
BENCHMARK(LzhufDecodeThePicture)->Arg(0)->Arg(1);
BENCHMARK(ReferenceDecodeThePicture)->Arg(0)->Arg(1);

}  // namespace
