// The sound's two hot paths, as multiples of real time: rendering one
// 4000-sample block of the demo's module (half a second of music) and one
// 1024-sample refill of the mixer (128 ms), beside a copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "composition.h"
#include "sound/mixer.h"
#include "sound/module_player.h"

namespace {

constexpr double kRate = 8000;

const std::vector<std::uint8_t>& Module() {
  static const std::vector<std::uint8_t> bytes = music::WriteModule(music::ComposeDemoSong());
  return bytes;
}

std::vector<BYTE> Block(MUSIC_BLOCK_SIZE);

void Start() {
  const std::vector<std::uint8_t>& bytes = Module();
  Mixer.musicBlock = Block.data();
  Mixer.voiceCount = 1;
  if (ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())) != 0 || ModStart() != 0) {
    std::abort();
  }
}

// Real time per second of the benchmark: samples made / rate / seconds taken.
void ReportRealTime(benchmark::State& state, std::size_t samples) {
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(state.iterations() * samples) / kRate, benchmark::Counter::kIsRate);
}

void CopyOneBlock(benchmark::State& state) {
  std::vector<BYTE> from(MUSIC_BLOCK_SIZE, 1), to(MUSIC_BLOCK_SIZE);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  ReportRealTime(state, MUSIC_BLOCK_SIZE);
}

void RenderOneBlock(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    if (ModNextBlock(Block.data()) != 0) ModStart();
    benchmark::DoNotOptimize(Block.data());
  }
  ReportRealTime(state, MUSIC_BLOCK_SIZE);
}

// The refill as the callback does it: one playing effect voice and the
// music, with a new block every fourth refill or so.
void MixOneBuffer(benchmark::State& state) {
  Start();
  static BYTE voice[8000];
  for (int i = 0; i < 8000; ++i) voice[i] = static_cast<BYTE>(128 + (i % 64) - 32);
  Mixer.effectVoices[0].data = voice;
  Mixer.effectVoices[0].position = 0;
  Mixer.effectVoices[0].end = 8000;
  Mixer.effectVoices[0].flags.store(VOICE_PLAYING | VOICE_LOOP);
  std::vector<BYTE> out(1024);
  for (auto _ : state) {
    MixSamples(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  Mixer = MixerState{};  // the voice's samples are static, not the mixer's to free
  ReportRealTime(state, 1024);
}

BENCHMARK(CopyOneBlock);
BENCHMARK(RenderOneBlock);
BENCHMARK(MixOneBuffer);

}  // namespace
