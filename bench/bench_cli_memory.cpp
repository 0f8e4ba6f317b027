// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of the command-line tool on a 10 MB text, as a ratio to the input; and the
// analysis commands' time and peak memory on 20 MB and 1 GB of letters and spaces piped
// in (made as the tool reads them, never stored).
//
// The 1 GB runs are long (the input is deciphered whole); --benchmark_filter=/20MB runs
// the 20 MB ones alone. enigma merge is measured on about 200 MB of shards' lines piped in:
// a third of a million shards in a scrambled order, and a dozen lines near its 16 MiB
// bound, each better than the one before (--benchmark_filter=Merge).
#include "actions/break_actions.h"
#include "analysis/statistics.h"
#include "bench_support.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <csignal>
#include <functional>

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

bool write_all(int fd, const QByteArray &bytes)
{
    for (int written = 0; written < bytes.size();) {
        const ssize_t put = write(fd, bytes.constData() + written,
                                  static_cast<std::size_t>(bytes.size() - written));
        if (put <= 0)
            return false;
        written += static_cast<int>(put);
    }
    return true;
}

struct PipedRun {
    long long peak = 0;      // bytes; 0 when the tool could not be run or failed
    double seconds = 0;      // wall time, from start to exit
    double cpu_seconds = 0;  // the tool's user and system time, steadier on a busy machine
    long long bytes = 0;     // piped in
};

// The input piped to the tool, a block at a time; an empty block ends it.
using BlockSource = std::function<QByteArray()>;

// `size` bytes of `block` repeated.
BlockSource repeated(const QByteArray &block, long long size)
{
    return [block, left = size]() mutable {
        const auto part = static_cast<int>(std::min<long long>(block.size(), left));
        left -= part;
        return part == block.size() ? block : block.left(part);
    };
}

// Runs the tool under GNU time with the blocks of `next` piped to its standard input, its
// output discarded.
PipedRun run_piped(const std::vector<std::string> &args, const BlockSource &next)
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
    long long written = 0;
    for (QByteArray block = next(); !block.isEmpty(); block = next()) {
        if (!write_all(pipe_ends[1], block))
            break;
        written += block.size();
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
            figures[1].toDouble() + figures[2].toDouble(), written};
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

// Each iteration pipes the blocks of a source that `make` gives afresh. The blocks are made
// as the tool reads them: where making them is slow, the wall time counts it too, the
// tool's CPU time does not.
void measure_piped(benchmark::State &state, const std::vector<std::string> &args,
                   const std::function<BlockSource()> &make)
{
    PipedRun run;
    for (auto _ : state) {
        run = run_piped(args, make());
        if (run.peak == 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    const double megabytes = static_cast<double>(run.bytes) / 1e6;
    state.counters["input_MB"] = megabytes;
    state.counters["peak_MB"] = static_cast<double>(run.peak) / 1e6;
    state.counters["MB_per_s"] = megabytes / run.seconds;
    state.counters["cpu_s"] = run.cpu_seconds;
    state.counters["MB_per_cpu_s"] = megabytes / run.cpu_seconds;
}

// A shard's line as enigma break --shard K/N --explain=json writes it.
QByteArray shard_line(int k, int n, const QString &result, double score)
{
    const QJsonObject key{{QStringLiteral("model"), QStringLiteral("I")},
                          {QStringLiteral("rotors"), QStringLiteral("II IV V")},
                          {QStringLiteral("reflector"), QStringLiteral("B")},
                          {QStringLiteral("rings"), QStringLiteral("02 21 12")},
                          {QStringLiteral("start"), QStringLiteral("BLA")},
                          {QStringLiteral("plugs"), QStringLiteral("AV BS CG DL FU HZ")}};
    const QJsonObject line{
        {QStringLiteral("method"), QStringLiteral("enigma")},
        {QStringLiteral("action"), QStringLiteral("break")},
        {QStringLiteral("ok"), true},
        {QStringLiteral("language"), QStringLiteral("de")},
        {QStringLiteral("language_chosen"), true},
        {QStringLiteral("result"), result},
        {QStringLiteral("key"), key},
        {QStringLiteral("score"), score},
        {QStringLiteral("trials"), 123456.0},
        {QStringLiteral("seconds"), 12.5},
        {QStringLiteral("complete"), true},
        {QStringLiteral("search"), QStringLiteral("0123456789abcdef")},
        {QStringLiteral("shard"), QJsonObject{{QStringLiteral("k"), k}, {QStringLiteral("n"), n}}}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// `n` shards' lines of about `line_bytes` each, every K once in a scrambled order (K = i
// times a prime not dividing n, modulo n, plus one), a thousand lines to a block.
std::function<BlockSource()> scrambled_shards(int n, int line_bytes)
{
    return [n, line_bytes] {
        const QString result = words_block().toUpper().left(line_bytes - 340);
        return BlockSource([n, result, i = 0]() mutable {
            QByteArray block;
            for (const int end = std::min(i + 1000, n); i < end; ++i) {
                const int k = static_cast<int>((static_cast<long long>(i) * 7919) % n) + 1;
                block += shard_line(k, n, result, -1000.0 - (k * 31 % 997) / 8.0);
            }
            return block;
        });
    };
}

// `n` lines of shards 1 to n near the 16 MiB bound, each scoring better than the one
// before, so that the best line kept whole is replaced by each.
std::function<BlockSource()> long_shard_lines(int n)
{
    return [n] {
        return BlockSource([n, k = 0]() mutable {
            if (k == n)
                return QByteArray();
            ++k;
            return shard_line(k, n, QString((16 << 20) - 1000, QChar(u'A' + k % 26)), -100.0 + k);
        });
    };
}

void register_merge_benchmarks()
{
    // About 200 MB each: 330,000 lines of 600 bytes, and 12 lines of 16 MiB.
    const auto add = [](const char *name, std::vector<std::string> args,
                        std::function<BlockSource()> make) {
        benchmark::RegisterBenchmark(
            (std::string("BM_CliMergePiped/") + name + "/200MB").c_str(),
            [args = std::move(args), make = std::move(make)](benchmark::State &state) {
                measure_piped(state, args, make);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    };
    add("scrambled_shards", {"enigma", "merge"}, scrambled_shards(330000, 600));
    add("long_lines_json", {"enigma", "merge", "--explain=json"}, long_shard_lines(12));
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
                    const QByteArray block = command.block();
                    measure_piped(state, command.args, [&] { return repeated(block, size); });
                })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
        }
    }
    register_merge_benchmarks();
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
