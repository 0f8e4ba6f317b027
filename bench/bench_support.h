// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inputs shared by the benchmarks.

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstddef>

namespace cipherdesk::bench {

// About `bytes` UTF-8 bytes of mixed text: mostly ASCII words with some Latin-1,
// CJK and emoji, as a user might paste.
inline QString mixed_text(std::size_t bytes)
{
    static const QString pieces[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog. "),
        QStringLiteral("Caf\u00E9 na\u00EFve \u00FCber \u00DF "),
        QStringLiteral("Pack my box with five dozen liquor jugs! "),
        QStringLiteral("\u6F22\u5B57\u304B\u306A "),
        QStringLiteral("\U0001F600\U0001F510 "),
        QStringLiteral("0123456789\n"),
    };
    QString text;
    std::size_t size = 0;
    for (std::size_t i = 0; size < bytes; ++i) {
        const QString &piece = pieces[i % 6];
        text += piece;
        size += static_cast<std::size_t>(piece.toUtf8().size());
    }
    return text;
}

// `count` letters A to Z with a space now and then, the machine's own alphabet.
inline QString machine_letters(int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'A' + (i * 7 + i / 26) % 26));
    return text;
}

}  // namespace cipherdesk::bench

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace cipherdesk::bench {

// Runs a program with standard input from a file and standard output discarded, and
// returns its peak resident memory in bytes (0 if it could not be run or failed).
// The program is started by GNU time, itself a small process: a child forked straight
// from this benchmark would count the benchmark's own pages in its peak.
inline long long peak_memory_of(const std::string &program, const std::vector<std::string> &args,
                                const std::string &input_path)
{
    const std::string report = input_path + ".peak";
    std::vector<std::string> storage{"/usr/bin/time", "-f", "%M", "-o", report, program};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input_path.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return 0;
    QFile file(QString::fromStdString(report));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong() * 1024;  // time reports kilobytes
}

// Runs the command-line tool on `input` once per iteration and reports its peak memory,
// also as a ratio to the input's size. With `timed`, each run's wall time is the
// iteration's time (for benchmarks registered with UseManualTime).
inline void measure_cli_peak_memory(benchmark::State &state, const QByteArray &input,
                                    const std::vector<std::string> &args, bool timed = false)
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
        const auto start = std::chrono::steady_clock::now();
        peak = peak_memory_of(CIPHERDESK_CLI_PATH, args, path.toStdString());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (peak == 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        if (timed)
            state.SetIterationTime(took.count());
    }
    state.counters["input_MB"] = static_cast<double>(input.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_input"] =
        static_cast<double>(peak) / static_cast<double>(input.size());
}

}  // namespace cipherdesk::bench

// A benchmark main for files that press buttons in real windows, offscreen unless a
// platform is set.
#define CIPHERDESK_BENCH_GUI_MAIN()                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                    \
            return 1;                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
