// SPDX-License-Identifier: GPL-3.0-or-later
// The rotor machine on the longest text its window's field holds, the wartime machine
// under fresh keys and on long runs of letters, and the whole-number reader on a
// million-digit key.
#include "bench_support.h"
#include "ciphers/enigma_settings.h"
#include "ciphers/wartime_enigma.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <variant>
#include <vector>

using namespace cipherdesk;

static void BM_EnigmaFullField(benchmark::State &state)
{
    const QString text = bench::machine_letters(32767);
    EnigmaEncryptMenu machine;
    apply_enigma_settings(machine, std::get<EnigmaSettings>(read_enigma_settings(
                                       "I II III", "B", "0 0 0", "AB CD EF GH IJ KL MN")));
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
    apply_enigma_settings(
        machine, std::get<EnigmaSettings>(read_enigma_settings("I II III", "B", "0 0 0", "")));
    for (auto _ : state)
        benchmark::DoNotOptimize(machine.encrypt_text(to_upper_full(text)));
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EnigmaWindowPath);

// A search's inner step: a new key (rotor order, rings, start), then a 150-letter message
// through it. The keys are made beforehand, so the figure is the machine's set-up and the
// letters, not the random numbers.
static void BM_WartimeFreshKey150Letters(benchmark::State &state)
{
    std::mt19937 random(1942);
    std::vector<wartime::Settings> keys(4096);
    for (wartime::Settings &key : keys) {
        key.model = wartime::Model::M3;
        std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t i = 1; i < 4; ++i) {
            key.wheels[i] = static_cast<wartime::Wheel>(order[i]);
            key.rings[i] = static_cast<int>(random() % 26);
            key.start[i] = static_cast<int>(random() % 26);
        }
        key.plugboard = wartime::unplugged();
        for (std::uint8_t a = 0; a < 20; a += 2) {
            key.plugboard[a] = static_cast<std::uint8_t>(a + 1);
            key.plugboard[a + 1] = a;
        }
    }
    std::vector<std::uint8_t> message(150), out(150);
    for (std::uint8_t &letter : message)
        letter = static_cast<std::uint8_t>(random() % 26);
    std::size_t next = 0;
    for (auto _ : state) {
        wartime::Machine machine(keys[next++ % keys.size()]);
        machine.encipher_letters(message.data(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["keys_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WartimeFreshKey150Letters);

// The long-text paths: letters 0 to 25, and bytes as the command-line tool streams them.
static void BM_WartimeLetters(benchmark::State &state)
{
    std::vector<std::uint8_t> letters(1 << 20);
    for (std::size_t i = 0; i < letters.size(); ++i)
        letters[i] = static_cast<std::uint8_t>((i * 7) % 26);
    wartime::Machine machine(wartime::read_settings(wartime::Model::I, QStringLiteral("II IV V"),
                                                    QStringLiteral("B"), QStringLiteral("02 21 12"),
                                                    QStringLiteral("BLA"),
                                                    QStringLiteral("AV BS CG DL FU HZ"))
                                 .value());
    for (auto _ : state) {
        machine.encipher_letters(letters.data(), letters.data(), letters.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(letters.size()));
}
BENCHMARK(BM_WartimeLetters);

static void BM_WartimeBytesMixedText(benchmark::State &state)
{
    // Words of random letters, digits and punctuation, as bench/cli_vs_tools.sh makes
    // them: whether a byte is a letter cannot be foreseen.
    const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?()-";
    std::mt19937 random(16);
    QByteArray text;
    while (text.size() < (1 << 20)) {
        for (unsigned n = 1 + random() % 10; n > 0; --n)
            text.append(chars[random() % (sizeof chars - 1)]);
        text.append(random() % 10 == 0 ? '\n' : ' ');
    }
    wartime::Machine machine(
        wartime::read_settings(wartime::Model::M4, QStringLiteral("Beta II IV I"),
                               QStringLiteral("B"), QStringLiteral("A A A V"),
                               QStringLiteral("VJNA"), QStringLiteral("AT BL DF GJ HM"))
            .value());
    for (auto _ : state) {
        machine.encipher_bytes(text.data(), static_cast<std::size_t>(text.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_WartimeBytesMixedText);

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
