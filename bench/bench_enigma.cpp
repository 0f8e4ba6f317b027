// SPDX-License-Identifier: GPL-3.0-or-later
// The rotor machine on the longest text its window's field holds, and the whole-number
// reader on a million-digit key.
#include "bench_support.h"
#include "ciphers/enigma_settings.h"

#include <benchmark/benchmark.h>

using namespace cipherdesk;

static void BM_EnigmaFullField(benchmark::State &state)
{
    const QString text = bench::machine_letters(32767);
    EnigmaEncryptMenu machine;
    apply_enigma_settings(
        machine, read_enigma_settings("I II III", "B", "0 0 0", "AB CD EF GH IJ KL MN").value());
    for (auto _ : state)
        benchmark::DoNotOptimize(machine.encrypt_text(text));
    state.SetItemsProcessed(state.iterations() * text.size());
    // Seconds per letter: shown with an SI prefix, "n" for nanoseconds.
    state.counters["per_letter"] =
        benchmark::Counter(static_cast<double>(state.iterations() * text.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnigmaFullField);

// As the window does it: upper-case, encipher.
static void BM_EnigmaWindowPath(benchmark::State &state)
{
    const QString text = bench::machine_letters(32767).toLower();
    EnigmaEncryptMenu machine;
    apply_enigma_settings(machine, read_enigma_settings("I II III", "B", "0 0 0", "").value());
    for (auto _ : state)
        benchmark::DoNotOptimize(machine.encrypt_text(to_upper_full(text)));
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EnigmaWindowPath);

static void BM_WholeNumberMillionDigits(benchmark::State &state)
{
    QString digits;
    digits.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        digits.append(QChar(u'0' + (i * 7) % 10));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_whole_number(digits, NumberBase::Decimal, 26));
    // One byte per digit, as the key is typed.
    state.SetBytesProcessed(state.iterations() * digits.size());
}
BENCHMARK(BM_WholeNumberMillionDigits)->Unit(benchmark::kMillisecond);

static void BM_WholeNumberMillionArabicIndicDigits(benchmark::State &state)
{
    const QString digits(1000000, QChar(0x0667));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_whole_number(digits, NumberBase::Decimal, 26));
    state.SetBytesProcessed(state.iterations() * digits.size());
}
BENCHMARK(BM_WholeNumberMillionArabicIndicDigits)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
