// The physical reference every benchmark reports beside its own figures: a
// memcpy measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

// Copies `bytes` bytes per iteration and reports the bytes processed.
void CopyReference(benchmark::State& state, std::size_t bytes);

// One 640 x 240 frame of 8-bit pixels. Register it in each benchmark program
// with BENCHMARK(BM_MemcpyFrame).
void BM_MemcpyFrame(benchmark::State& state);
