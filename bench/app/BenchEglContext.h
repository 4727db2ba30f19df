#pragma once

#include <benchmark/benchmark.h>

#include "app/render/EglContext.h"

namespace kst {

// The benchmarks' one headless OpenGL context (made on first use); null, and the benchmark
// skipped with the reason, where there is none.
EglContext* BenchEglContext(benchmark::State& state);

}  // namespace kst
