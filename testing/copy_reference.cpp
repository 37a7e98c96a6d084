/*
 * Measures a plain memcpy of a given size in the same benchmark run, so that each benchmark
 * program can report it beside its own figures.
 */
#include "copy_reference.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "scene_handheld.h"

void CopyReference(benchmark::State& state, std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 0x5A);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    // DoNotOptimize and ClobberMemory stop the compiler from dropping or hoisting the copy, which
    // it could otherwise do since `to` is never read.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  // Bytes processed is iterations times size, from which the library reports a rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

void BM_MemcpyFrame(benchmark::State& state) {
  CopyReference(state, std::size_t{SceneHandheld::Width} * SceneHandheld::Height);
}
