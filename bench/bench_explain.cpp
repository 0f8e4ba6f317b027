// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of --explain=json in the command-line tool: the time and the peak memory of
// the tool tracing the longest text the rotor machine's window field holds (32,767
// letters) and a megabyte through Caesar, beside the same runs without the option.
#include "bench_support.h"

#include <benchmark/benchmark.h>

using namespace cipherdesk;

namespace {

void measure(benchmark::State &state, const QByteArray &input, std::vector<std::string> args)
{
    if (state.range(0) != 0)
        args.push_back("--explain=json");
    bench::measure_cli_peak_memory(state, input, args, true);
    state.SetLabel(state.range(0) != 0 ? "--explain=json" : "plain");
}

}  // namespace

static void BM_CliExplainEnigma32767Letters(benchmark::State &state)
{
    const QByteArray input = bench::machine_letters(32767).toLatin1();
    measure(state, input,
            {"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--plugs",
             "AB CD EF"});
}
BENCHMARK(BM_CliExplainEnigma32767Letters)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

static void BM_CliExplainCaesar1MB(benchmark::State &state)
{
    const QByteArray input = bench::mixed_text(1000 * 1000).toUtf8();
    measure(state, input, {"caesar", "encrypt", "--key", "3"});
}
BENCHMARK(BM_CliExplainCaesar1MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
