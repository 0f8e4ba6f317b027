// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of the command-line tool on a 10 MB text, as a ratio to the input; and the
// analysis commands' time and peak memory on 20 MB and 1 GB of letters and spaces piped
// in (made as the tool reads them, never stored).
//
// The 1 GB runs are long (the input is deciphered whole); --benchmark_filter=/20MB runs
// the 20 MB ones alone.
#include "actions/break_actions.h"
#include "analysis/statistics.h"
#include "bench_support.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"

#include <benchmark/benchmark.h>

#include <csignal>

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

namespace {

struct PipedRun {
    long long peak = 0;      // bytes; 0 when the tool could not be run or failed
    double seconds = 0;      // wall time, from start to exit
    double cpu_seconds = 0;  // the tool's user and system time, steadier on a busy machine
};

// Runs the tool under GNU time with `size` bytes of `block` repeated piped to its standard
// input, its output discarded.
PipedRun run_piped(const std::vector<std::string> &args, const QByteArray &block, long long size)
{
    QTemporaryDir dir;
    const std::string report = dir.filePath(QStringLiteral("peak")).toStdString();
    std::vector<std::string> storage{"/usr/bin/time",    "-f", "%M %U %S", "-o", report,
                                     CIPHERDESK_CLI_PATH};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        dup2(pipe_ends[0], 0);
        dup2(out, 1);
        close(pipe_ends[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_ends[0]);
    // A tool that stops reading early must not end the benchmark.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    for (long long written = 0; written < size;) {
        const auto part =
            static_cast<std::size_t>(std::min<long long>(block.size(), size - written));
        const ssize_t put = write(pipe_ends[1], block.constData(), part);
        if (put <= 0)
            break;
        written += put;
    }
    close(pipe_ends[1]);
    std::signal(SIGPIPE, previous);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    QFile file(QString::fromStdString(report));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> figures = file.readAll().simplified().split(' ');
    if (figures.size() != 3)
        return {};
    return {figures[0].toLongLong() * 1024, took.count(),
            figures[1].toDouble() + figures[2].toDouble()};
}

// About 64 KB of English words and spaces, the block the inputs repeat.
QString words_block()
{
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog and the "
                                         "river runs cold under the old bridge at dawn ");
    QString block;
    while (block.size() < 65000)
        block += words;
    return block;
}

QByteArray caesar_block()
{
    return cesar(words_block(), 3).toUtf8();
}

QByteArray wartime_block()
{
    wartime::Machine machine(wartime::read_settings(wartime::Model::I, QStringLiteral("II IV V"),
                                                    QStringLiteral("B"), QStringLiteral("02 21 12"),
                                                    QStringLiteral("BLA"),
                                                    QStringLiteral("AV BS CG DL FU HZ"))
                                 .value());
    return machine.encipher(words_block().toUpper()).toUtf8();
}

QByteArray rotor_block()
{
    EnigmaEncryptMenu machine;
    analysis::RotorKey key;
    key.rotors = {0, 1, 2};
    key.reflector = 1;
    actions::set_rotor_key(machine, key, 0);
    return machine.encrypt_text(words_block().toUpper()).toUtf8();
}

void measure_piped(benchmark::State &state, const std::vector<std::string> &args,
                   const QByteArray &block, long long size)
{
    PipedRun run;
    for (auto _ : state) {
        run = run_piped(args, block, size);
        if (run.peak == 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["input_MB"] = static_cast<double>(size) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(run.peak) / 1e6;
    state.counters["MB_per_s"] = static_cast<double>(size) / 1e6 / run.seconds;
    state.counters["cpu_s"] = run.cpu_seconds;
    state.counters["MB_per_cpu_s"] = static_cast<double>(size) / 1e6 / run.cpu_seconds;
}

struct Command {
    const char *name;
    std::vector<std::string> args;
    QByteArray (*block)();
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> list{
        {"stats", {"stats"}, caesar_block},
        {"caesar_break", {"caesar", "break"}, caesar_block},
        {"identify", {"identify"}, caesar_block},
        {"enigma_break_rotor", {"enigma", "break", "--seconds", "5"}, rotor_block},
        {"enigma_break_model",
         {"enigma", "break", "--model", "I", "--rotors", "II IV V", "--rings", "02 21 12",
          "--seconds", "5"},
         wartime_block},
        {"enigma_break_crib",
         {"enigma", "break", "--model", "I", "--crib", "THEQUICKBROWNFOX", "--crib-at", "1",
          "--seconds", "5"},
         wartime_block},
    };
    return list;
}

const bool registered = [] {
    for (const Command &command : commands()) {
        for (const auto &[label, size] :
             {std::pair{"20MB", 20LL * 1000 * 1000}, std::pair{"1GB", 1000LL * 1000 * 1000}}) {
            benchmark::RegisterBenchmark(
                (std::string("BM_CliAnalysisPiped/") + command.name + "/" + label).c_str(),
                [&command, size = size](benchmark::State &state) {
                    measure_piped(state, command.args, command.block(), size);
                })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
