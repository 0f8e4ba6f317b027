// Peak memory of the command-line tool on a 10 MB text, as a ratio to the input.
#include "bench_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace cipherdesk;

namespace {

// Runs the tool on `text` once per iteration and reports its peak memory.
void measure(benchmark::State &state, const QByteArray &input, const std::vector<std::string> &args)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    file.close();
    long long peak = 0;
    for (auto _ : state) {
        peak = bench::peak_memory_of(CIPHERDESK_CLI_PATH, args, path.toStdString());
        if (peak == 0) {
            state.SkipWithError("the tool failed");
            return;
        }
    }
    state.counters["input_MB"] = static_cast<double>(input.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_input"] =
        static_cast<double>(peak) / static_cast<double>(input.size());
}

}  // namespace

static void BM_CliEnigmaPeakMemory10MB(benchmark::State &state)
{
    QByteArray input;
    input.reserve(10 * 1000 * 1000);
    const QByteArray words = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ";
    while (input.size() < 10 * 1000 * 1000)
        input += words;
    measure(state, input,
            {"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--plugs",
             "AB CD EF"});
}
BENCHMARK(BM_CliEnigmaPeakMemory10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
