// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of the command-line tool on a 10 MB text, as a ratio to the input.
#include "bench_support.h"

#include <benchmark/benchmark.h>

using namespace cipherdesk;

static void BM_CliEnigmaPeakMemory10MB(benchmark::State &state)
{
    QByteArray input;
    input.reserve(10 * 1000 * 1000);
    const QByteArray words = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ";
    while (input.size() < 10 * 1000 * 1000)
        input += words;
    bench::measure_cli_peak_memory(state, input,
                                   {"enigma", "--rotors", "I II III", "--reflector", "B",
                                    "--offsets", "0 0 0", "--plugs", "AB CD EF"});
}
BENCHMARK(BM_CliEnigmaPeakMemory10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
