// LZHUF decoding of a background-sized picture, in bytes of output per
// second, beside a plain copy of the same bytes and the step-by-step
// reference decoder.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_encoder.h"
#include "lzhuf_reference.h"
#include "sample_pictures.h"

namespace {

struct Sample {
  std::vector<std::uint8_t> picture = lzhuf::BackgroundBmp(640, 240, 256, 1000);
  std::vector<std::uint8_t> stream = LzhufEncode(picture);
};

const Sample& TheSample() {
  static const Sample sample;
  return sample;
}

void MemcpyOfThePicture(benchmark::State& state) {
  const Sample& s = TheSample();
  std::vector<std::uint8_t> out(s.picture.size());
  for (auto _ : state) {
    std::memcpy(out.data(), s.picture.data(), s.picture.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.picture.size()));
}

void LzhufDecodeThePicture(benchmark::State& state) {
  const Sample& s = TheSample();
  std::vector<std::uint8_t> out(s.picture.size());
  for (auto _ : state) {
    LzhufDecode(s.stream.data(), static_cast<std::uint32_t>(s.stream.size()), out.data(),
                static_cast<std::uint32_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  if (out != s.picture) state.SkipWithError("decoded picture differs");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.picture.size()));
  state.counters["ratio"] = static_cast<double>(s.picture.size()) / s.stream.size();
}

void ReferenceDecodeThePicture(benchmark::State& state) {
  const Sample& s = TheSample();
  std::vector<std::uint8_t> out(s.picture.size());
  lzhuf::ReferenceWindow window;
  for (auto _ : state) {
    lzhuf::DecodeReference(s.stream, out, window);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.picture.size()));
}

BENCHMARK(MemcpyOfThePicture);
BENCHMARK(LzhufDecodeThePicture);
BENCHMARK(ReferenceDecodeThePicture);

}  // namespace
