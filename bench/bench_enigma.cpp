#include "bench_support.h"
#include "ciphers/enigma.h"

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
