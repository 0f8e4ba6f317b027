// SPDX-License-Identifier: GPL-3.0-or-later
// The breakers' speed and success, on challenges made from random keys and cut from the
// fortune cookies of the fortunes-de package (the language tables were not made from them):
//   - trial decryptions of 150 letters, plugboard applied and scored by quadgrams, per second
//     on one core: the wartime breaker's inner loop;
//   - our rotor machine: 100-letter German texts, 10 plug pairs, random rotors and reflector,
//     broken on 2 threads: success (95% of letters or more) and median and worst times;
//   - the wartime Enigma I with its wheel order given, 150 letters, 10 plug pairs.
// BREAK_SAMPLES sets the number of challenges of each kind (default 10); BREAK_ONLY=rotor or
// wartime runs one kind; BREAK_LANG=de-wartime or en scores our machine's German texts by
// another table than de.

#include "analysis/plugboard_climb.h"
#include "analysis/rotor_break.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>

using namespace cipherdesk;
using namespace cipherdesk::analysis;

namespace {

// The letters of every cookie in the German fortunes, run together.
std::vector<std::uint8_t> german_letters()
{
    std::vector<std::uint8_t> out;
    const QDir dir(QStringLiteral("/usr/share/games/fortunes/de"));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".dat")) || name.endsWith(QLatin1String(".u8")))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(file.readAll()).toUpper();
            text.replace(QStringLiteral("Ä"), QStringLiteral("AE"))
                .replace(QStringLiteral("Ö"), QStringLiteral("OE"))
                .replace(QStringLiteral("Ü"), QStringLiteral("UE"))
                .replace(QStringLiteral("ß"), QStringLiteral("SS"));
            const Letters l = letters_of(text);
            out.insert(out.end(), l.begin(), l.end());
        }
    }
    return out;
}

Plugboard random_plugs(std::mt19937_64 &random, int pairs)
{
    std::array<int, 26> letters{};
    for (int i = 0; i < 26; ++i)
        letters[static_cast<std::size_t>(i)] = i;
    std::shuffle(letters.begin(), letters.end(), random);
    Plugboard plugs = no_plugs();
    for (int p = 0; p < pairs; ++p) {
        const auto a = static_cast<std::size_t>(letters[static_cast<std::size_t>(2 * p)]);
        const auto b = static_cast<std::size_t>(letters[static_cast<std::size_t>(2 * p + 1)]);
        plugs[a] = static_cast<std::uint8_t>(b);
        plugs[b] = static_cast<std::uint8_t>(a);
    }
    return plugs;
}

double share_right(const QString &found, const std::vector<std::uint8_t> &plain)
{
    if (found.size() != static_cast<qsizetype>(plain.size()))
        return 0;
    int same = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        same += found.at(static_cast<qsizetype>(i)).unicode() - u'A' == plain[i] ? 1 : 0;
    return static_cast<double>(same) / static_cast<double>(plain.size());
}

void summary(const char *what, std::vector<double> &times, int broken)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: %d of %zu broken; median %.2f s, worst %.2f s\n", what, broken, times.size(),
                times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back());
}

int samples()
{
    const char *env = std::getenv("BREAK_SAMPLES");
    return env != nullptr ? std::max(1, std::atoi(env)) : 10;
}

void rotor_challenges(const std::vector<std::uint8_t> &german, std::mt19937_64 &random)
{
    std::vector<double> times;
    int broken = 0;
    std::uint64_t trials = 0;
    const char *name = std::getenv("BREAK_LANG");  // the table to score by, default de
    const Language language = language_from_name(QString::fromLatin1(name != nullptr ? name : "de"))
                                  .value_or(Language::German);
    for (int n = 0; n < samples(); ++n) {
        const std::size_t from = random() % (german.size() - 100);
        std::vector<std::uint8_t> plain(german.begin() + static_cast<std::ptrdiff_t>(from),
                                        german.begin() + static_cast<std::ptrdiff_t>(from + 100));
        const std::array<int, 3> rotors{static_cast<int>(random() % 5),
                                        static_cast<int>(random() % 5),
                                        static_cast<int>(random() % 5)};
        const int reflector = static_cast<int>(random() % 3);
        const Plugboard plugs = random_plugs(random, 10);
        const auto tables = rotor_tables(rotors, reflector, 0, plain.size());
        std::vector<std::uint8_t> cipher(plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
            cipher[i] = plugs[tables[i * 26 + plugs[plain[i]]]];
        SearchRun run;
        run.threads = 2;
        run.seed = static_cast<std::uint64_t>(n) + 1;
        run.seconds = 10;
        const auto found =
            break_rotor_machine(cipher, RotorBreakSettings{}, language_model(language), run);
        times.push_back(found.seconds);
        trials += found.trials;
        const bool right = share_right(found.plaintext, plain) >= 0.95;
        broken += right ? 1 : 0;
        if (!right) {
            // Why it failed: the search missed a key that scores higher than the one found,
            // or the language scores a wrong key above the right one.
            const PlugClimber climber(language_model(language), cipher);
            const std::int64_t truth = climber.score(tables.data(), plugs, PlugScore::Quadgrams);
            const bool same = found.key.rotors == rotors && found.key.reflector == reflector;
            std::printf(
                "  missed #%d: %s, %s rotors; found %.1f, the key %.1f, %.0f%% right\n", n + 1,
                found.score < truth ? "search missed the key" : "wrong key scores higher",
                same ? "right" : "other", static_cast<double>(found.score) / 1000,
                static_cast<double>(truth) / 1000, 100 * share_right(found.plaintext, plain));
        }
    }
    const double seconds = std::accumulate(times.begin(), times.end(), 0.0);
    std::printf("scored by the %s table\n", qPrintable(language_name(language)));
    summary("our rotor machine, 100 letters, 10 plugs, 2 threads, 10 s at most", times, broken);
    std::printf("  %.2f million trials a second on 2 threads\n",
                seconds > 0 ? static_cast<double>(trials) / seconds / 1e6 : 0.0);
}

void wartime_challenges(const std::vector<std::uint8_t> &german, std::mt19937_64 &random)
{
    std::vector<double> times;
    int broken = 0;
    const auto orders = wheel_orders(wartime::Model::I);
    for (int n = 0; n < samples(); ++n) {
        const std::size_t from = random() % (german.size() - 150);
        std::vector<std::uint8_t> plain(german.begin() + static_cast<std::ptrdiff_t>(from),
                                        german.begin() + static_cast<std::ptrdiff_t>(from + 150));
        wartime::Settings key;
        const auto &order = orders[random() % orders.size()];
        key.wheels = {wartime::Wheel::Beta, order[0], order[1], order[2]};
        for (std::size_t i = 1; i < 4; ++i) {
            key.rings[i] = static_cast<int>(random() % 26);
            key.start[i] = static_cast<int>(random() % 26);
        }
        const Plugboard plugs = random_plugs(random, 10);
        std::copy(plugs.begin(), plugs.end(), key.plugboard.begin());
        wartime::Machine machine(key);
        std::vector<std::uint8_t> cipher(plain.size());
        machine.encipher_letters(plain.data(), cipher.data(), plain.size());
        WartimeBreakSettings settings;
        settings.wheels = order;
        SearchRun run;
        run.threads = 2;
        run.seed = static_cast<std::uint64_t>(n) + 1;
        run.seconds = 120;
        const auto found =
            break_wartime(cipher, settings, language_model(Language::GermanWartime), run);
        times.push_back(found.seconds);
        broken += share_right(found.plaintext, plain) >= 0.95 ? 1 : 0;
    }
    summary("Enigma I, wheel order given, 150 letters, 10 plugs, 2 threads", times, broken);
}

// One trial: the plugboard applied around the laid-out permutations and the quadgrams scored.
void BM_TrialDecryption(benchmark::State &state)
{
    std::mt19937_64 random(1);
    std::vector<std::uint8_t> cipher(150);
    for (std::uint8_t &c : cipher)
        c = static_cast<std::uint8_t>(random() % 26);
    wartime::Settings key;
    const auto tables = wartime_tables(key, cipher.size());
    const PlugClimber climber(language_model(Language::GermanWartime), cipher);
    const Plugboard plugs = random_plugs(random, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(climber.score(tables.data(), plugs, PlugScore::Quadgrams));
    state.counters["trials/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrialDecryption);

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<std::uint8_t> german = german_letters();
    if (german.size() < 1000) {
        std::printf("the fortunes-de cookies are missing: no challenges\n");
    } else {
        std::mt19937_64 random(2024);
        const char *only = std::getenv("BREAK_ONLY");  // "rotor" or "wartime"
        if (only == nullptr || std::string(only) == "rotor")
            rotor_challenges(german, random);
        if (only == nullptr || std::string(only) == "wartime")
            wartime_challenges(german, random);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
