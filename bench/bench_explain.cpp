// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of --explain=json in the command-line tool: the time and the peak memory of
// the tool tracing the longest text the rotor machine's window field holds (32,767
// letters) and a megabyte through Caesar, beside the same runs without the option.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace cipherdesk;

namespace {

void measure(benchmark::State &state, const QByteArray &input, std::vector<std::string> args)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    file.close();
    if (state.range(0) != 0)
        args.push_back("--explain=json");
    long long peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = bench::peak_memory_of(CIPHERDESK_CLI_PATH, args, path.toStdString());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (peak == 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(took.count());
    }
    state.SetLabel(state.range(0) != 0 ? "--explain=json" : "plain");
    state.counters["input_MB"] = static_cast<double>(input.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_input"] =
        static_cast<double>(peak) / static_cast<double>(input.size());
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
