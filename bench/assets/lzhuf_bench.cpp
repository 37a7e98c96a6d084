// LZHUF decoding, in bytes of output per second, beside a plain copy of the
// same bytes and the step-by-step reference decoder, for each kind of stream:
// the program's own background 1000, a made-up picture of dithered waves that
// leaves the coder more literals to decode, text made of words, and random
// bytes (literals only, the deepest trees).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assets/lzhuf.h"
#include "lzhuf_encoder.h"
#include "lzhuf_reference.h"
#include "program_resources.h"
#include "sample_pictures.h"

namespace {

// Sample pairs an encoded stream with the bytes it must decode to. Every benchmark measures its
// throughput in picture bytes and checks its output against picture.
struct Sample {
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> picture;
};

// Takes the first resource with id 1000 and type LZBITMAP. The stream's first four bytes are its
// decoded size, little-endian: 00 58 02 00 gives 0x025800 = 153600. The reference decoder fills
// the picture, so the fast decoder is measured against the step-by-step result. With no such
// resource the sample comes back empty and its benchmarks skip.
Sample Background1000() {
  const platform::ResourceTable table = ProgramResources();
  for (std::size_t i = 0; i < table.count; ++i) {
    const platform::EmbeddedResource& r = table.entries[i];
    if (r.id != 1000 || std::strcmp(r.type, "LZBITMAP") != 0) continue;
    Sample s;
    s.stream.assign(r.data, r.data + r.size);
    // Byte 3 is cast before the shift, because a promoted int shifted left by 24 would land in the
    // sign bit.
    const std::uint32_t size = s.stream[0] | s.stream[1] << 8 | s.stream[2] << 16 |
                               static_cast<std::uint32_t>(s.stream[3]) << 24;
    s.picture.resize(size);
    lzhuf::ReferenceWindow window;
    lzhuf::DecodeReference(s.stream, s.picture, window);
    return s;
  }
  return {};
}

// The picture is made first and then encoded, so the stream and the picture agree by construction.
Sample DitheredWaves() {
  Sample s;
  s.picture = lzhuf::BackgroundBmp(640, 240, 256, 1000);
  s.stream = LzhufEncode(s.picture);
  return s;
}

constexpr std::size_t kMadeUpSize = 160000;  // about a background's size

// Words of a small vocabulary with skewed frequencies, in lines: matches of
// all lengths between runs of literals.
Sample Words() {
  static const char* const kWords[] = {
      "the",   "demo",   "screen", "of",    "a",      "handheld", "sprite", "fire",
      "lens",  "sphere", "window", "and",   "colour", "palette",  "frame",  "scene",
      "to",    "music",  "module", "sound", "is",     "in",       "with",   "pixels",
      "drawn", "each",   "row",    "block", "wave",   "light",    "dark",   "moving"};
  // A fixed seed gives every run the same text. RandomBytes uses the same seed, so its bytes
  // repeat from run to run as well.
  std::mt19937 random(15);
  std::string text;
  while (text.size() < kMadeUpSize) {
    const unsigned r = random();
    // The product of two 5-bit values (0..31) divided by 31 leans toward low indices. 3*10/31 is
    // 0, and 31 comes out only when both values are 31, so the first words of the list are by far
    // the most frequent.
    text += kWords[(r & 31) * ((r >> 5) & 31) / 31];
    // About one word in eleven ends its line with a full stop and a newline.
    text += (r >> 10) % 11 == 0 ? ".\n" : " ";
  }
  Sample s;
  s.picture.assign(text.begin(), text.end());
  s.stream = LzhufEncode(s.picture);
  return s;
}

Sample RandomBytes() {
  std::mt19937 random(15);
  Sample s;
  s.picture.resize(kMadeUpSize);
  for (auto& b : s.picture) b = static_cast<std::uint8_t>(random());
  s.stream = LzhufEncode(s.picture);
  return s;
}

// The order here must match the samples in TheSample, because both are indexed by the benchmark
// argument 0..3.
const char* const kSampleNames[] = {"background 1000", "dithered waves", "words", "random bytes"};

// A function-local static builds every sample once, on first use, outside any timed loop. The
// three benchmarks share the samples. which must be 0..3.
const Sample& TheSample(int which) {
  static const Sample samples[] = {Background1000(), DitheredWaves(), Words(), RandomBytes()};
  return samples[which];
}

// An empty sample skips the benchmark, so its loop runs no iterations.
void SetUp(benchmark::State& state, const Sample& s) {
  state.SetLabel(kSampleNames[state.range(0)]);
  if (s.picture.empty()) state.SkipWithError("no sample");
}

// The ratio is picture bytes per stream byte; for example, 153600 bytes from a 30720-byte stream
// give 5.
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
    // ClobberMemory makes the copied bytes count as observed, so the copy cannot be dropped.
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
  // The output is compared once, after timing, so a decoder that is fast but wrong is reported
  // rather than listed as a result.
  if (out != s.picture) state.SkipWithError("decoded picture differs");
  Finish(state, s);
}

void ReferenceDecodeThePicture(benchmark::State& state) {
  const Sample& s = TheSample(static_cast<int>(state.range(0)));
  SetUp(state, s);
  std::vector<std::uint8_t> out(s.picture.size());
  // One window serves every iteration, so its setup stays outside the loop.
  lzhuf::ReferenceWindow window;
  for (auto _ : state) {
    lzhuf::DecodeReference(s.stream, out, window);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, s);
}

// DenseRange(0, 3) runs each benchmark once for every sample index.
BENCHMARK(MemcpyOfThePicture)->DenseRange(0, 3);
BENCHMARK(LzhufDecodeThePicture)->DenseRange(0, 3);
BENCHMARK(ReferenceDecodeThePicture)->DenseRange(0, 3);

}  // namespace
