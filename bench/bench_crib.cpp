// SPDX-License-Identifier: GPL-3.0-or-later
// The crib attack's speed and success, on challenges made from random keys and cut from the
// fortune cookies of the fortunes-de package (the language tables were not made from them):
//   - the bombe's position tests per second on one thread (one wheel order, a 20-letter
//     crib: 17,576 positions x 20 middle-wheel steps);
//   - Enigma I messages of 150 letters, random wheel order, rings and start, 10 plug pairs,
//     a 20-letter crib at a known random place, broken on 2 threads within 60 s: success
//     (95% of the letters or more), median and worst times (wall clock and the process's CPU
//     time), and the bombe's rate;
//   - the same on the M3 with VI, VII or VIII as the right wheel (every 13 letters a middle
//     step, so often two under the crib), every one of the M3's 336 wheel orders searched.
//   - with CRIB_LANGUAGES=1 (or =only, alone), Enigma I challenges of German (fortunes-de)
//     and English (fortunes) text, each broken with the right language given and with the
//     language left to the text (as without --lang): success, the language named, and the
//     CPU time (every thread's).
// CRIB_SAMPLES sets the number of challenges of each (default 10; 0 for the rate alone);
//   - with CRIB_MODELS=M4 only, the M4 (a random Greek wheel, its ring and start, and thin
//     reflector beside the Enigma I key), its Greek wheel, reflector and wheel order given.
// CRIB_MODELS=I or M3 runs one of the two; CRIB_SECONDS sets the time limit (default 60; on a
// loaded machine a longer one lets each search end, and the CPU times still compare).

#include "actions/crib_actions.h"
#include "analysis/crib.h"
#include "analysis/language.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "break_challenges.h"
#include "ciphers/wartime_enigma.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

using namespace cipherdesk;
using namespace cipherdesk::analysis;
using cipherdesk::bench::german_letters;
using cipherdesk::bench::share_right;

namespace {

constexpr std::size_t kMessage = 150;
constexpr std::size_t kCrib = 20;

struct Challenge {
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> cipher;
    std::vector<std::uint8_t> crib;
    int place = 0;
    bool left_moves = false;  // the left wheel steps inside the crib
    int middle_moves = 0;     // the middle wheel's moves inside the crib
    wartime::Settings key;
};

// A random M3 key whose right wheel is VI, VII or VIII.
wartime::Settings random_naval_key(std::mt19937_64 &random)
{
    wartime::Settings key = cipherdesk::bench::random_wartime_key(random, 10);
    const auto orders = wheel_orders(wartime::Model::M3);
    std::vector<std::array<wartime::Wheel, 3>> naval;
    for (const auto &order : orders) {
        if (order[2] >= wartime::Wheel::VI)
            naval.push_back(order);
    }
    const auto &order = naval[random() % naval.size()];
    key.model = wartime::Model::M3;
    key.wheels = {wartime::Wheel::Beta, order[0], order[1], order[2]};
    return key;
}

Challenge make_challenge(const std::vector<std::uint8_t> &german, wartime::Model model,
                         std::mt19937_64 &random)
{
    Challenge c;
    const std::size_t from = random() % (german.size() - kMessage);
    c.plain.assign(german.begin() + static_cast<std::ptrdiff_t>(from),
                   german.begin() + static_cast<std::ptrdiff_t>(from + kMessage));
    wartime::Settings key = model == wartime::Model::M3
                                ? random_naval_key(random)
                                : cipherdesk::bench::random_wartime_key(random, 10);
    if (model == wartime::Model::M4) {
        key.model = wartime::Model::M4;
        key.wheels[wartime::kThin] =
            random() % 2 == 0 ? wartime::Wheel::Beta : wartime::Wheel::Gamma;
        key.reflector = random() % 2 == 0 ? wartime::Reflector::ThinB : wartime::Reflector::ThinC;
        key.rings[wartime::kThin] = static_cast<int>(random() % 26);
        key.start[wartime::kThin] = static_cast<int>(random() % 26);
    }
    c.key = key;
    c.cipher.resize(kMessage);
    wartime::Machine(key).encipher_letters(c.plain.data(), c.cipher.data(), kMessage);
    c.place = static_cast<int>(random() % (kMessage - kCrib + 1));
    c.crib.assign(c.plain.begin() + c.place, c.plain.begin() + c.place + kCrib);
    wartime::Machine machine(key);
    for (int i = 0; i <= c.place; ++i)
        machine.press(0);
    const int left = machine.windows()[wartime::kLeft];
    for (std::size_t i = 1; i < kCrib; ++i) {
        const int middle = machine.windows()[wartime::kMiddle];
        machine.press(0);
        c.middle_moves += machine.windows()[wartime::kMiddle] != middle ? 1 : 0;
    }
    c.left_moves = machine.windows()[wartime::kLeft] != left;
    return c;
}

double limit()
{
    const char *env = std::getenv("CRIB_SECONDS");
    return env != nullptr ? std::max(1.0, std::atof(env)) : 60.0;
}

int samples()
{
    const char *env = std::getenv("CRIB_SAMPLES");
    return env != nullptr ? std::max(0, std::atoi(env)) : 10;
}

// CRIB_LANGUAGES=only runs the comparison of languages alone, CRIB_LANGUAGES=1 after the
// other challenges.
bool languages_only()
{
    const char *env = std::getenv("CRIB_LANGUAGES");
    return env != nullptr && std::strcmp(env, "only") == 0;
}
bool languages_too()
{
    const char *env = std::getenv("CRIB_LANGUAGES");
    return env != nullptr && std::strcmp(env, "1") == 0;
}

double cpu_seconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void crib_challenges(const std::vector<std::uint8_t> &german, wartime::Model model)
{
    std::mt19937_64 random(model == wartime::Model::I ? 1941 : 1942);
    std::vector<double> times;
    std::vector<double> cpu;
    int broken = 0;
    int left_moves = 0;
    int twice = 0;
    std::uint64_t tests = 0;
    std::uint64_t stops = 0;
    for (int n = 0; n < samples(); ++n) {
        const Challenge c = make_challenge(german, model, random);
        CribSettings settings;
        settings.model = model;
        settings.position = c.place;
        if (model == wartime::Model::M4) {
            settings.reflector = c.key.reflector;
            settings.greek = c.key.wheels[wartime::kThin];
            settings.wheels = std::array<wartime::Wheel, 3>{c.key.wheels[wartime::kLeft],
                                                            c.key.wheels[wartime::kMiddle],
                                                            c.key.wheels[wartime::kRight]};
        }
        SearchRun run;
        run.threads = 2;
        run.seed = static_cast<std::uint64_t>(n) + 1;
        run.seconds = limit();
        const double cpu_from = cpu_seconds();
        const CribResult r =
            break_crib(c.cipher, c.crib, settings, language_model(Language::GermanWartime), run);
        cpu.push_back(cpu_seconds() - cpu_from);
        const bool ok = share_right(r.best.plaintext, c.plain) >= 0.95;
        times.push_back(r.best.seconds);
        broken += ok ? 1 : 0;
        left_moves += c.left_moves ? 1 : 0;
        twice += c.middle_moves >= 2 ? 1 : 0;
        tests += r.position_tests;
        stops += r.stop_count;
        std::printf("  %2d: place %3d, %s in %.2f s (CPU %.2f s), %llu stops; the middle wheel "
                    "moves %d times in the crib%s\n",
                    n + 1, c.place + 1, ok ? "broken" : "FAILED", r.best.seconds, cpu.back(),
                    static_cast<unsigned long long>(r.stop_count), c.middle_moves,
                    c.left_moves ? ", the left wheel once" : "");
    }
    if (times.empty())
        return;
    double total = 0;
    for (const double t : times)
        total += t;
    const double rate = total > 0 ? static_cast<double>(tests) / total : 0.0;
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%s, 150 letters, 10 plugs, 20-letter crib at a known place, every wheel order, "
                "2 threads, %.0f s at most: %d of %zu broken (%d with the left wheel and %d with "
                "the middle wheel twice moving in the crib); median %.2f s (CPU %.2f s), worst "
                "%.2f s (CPU %.2f s); %.2f stops a message; %.0f position tests a second "
                "overall\n",
                model == wartime::Model::I    ? "Enigma I"
                : model == wartime::Model::M3 ? "M3, right wheel VI, VII or VIII"
                                              : "M4 (Greek wheel, reflector and wheel order given)",
                limit(), broken, times.size(), left_moves, twice, times[times.size() / 2],
                cpu[cpu.size() / 2], times.back(), cpu.back(),
                static_cast<double>(stops) / static_cast<double>(times.size()), rate);
}

// Challenges of one language, each broken twice with the same seed: scored by the language's
// own tables, and with the language left to the text (as without --lang). The cost is the
// process's CPU time (every thread's), which the machine's other load changes less than the
// clock's.
void language_comparison(const char *what, const std::vector<std::uint8_t> &source,
                         Language right_language, std::mt19937_64 &random)
{
    struct Tally {
        std::vector<double> cpu;
        int broken = 0;
        int named = 0;  // the right language named
    };
    std::array<Tally, 2> tallies;  // given, left to the text
    for (int n = 0; n < samples(); ++n) {
        const Challenge c = make_challenge(source, wartime::Model::I, random);
        std::array<QString, 2> said;
        for (std::size_t way = 0; way < 2; ++way) {
            SearchRun run;
            run.threads = 2;
            run.seed = static_cast<std::uint64_t>(n) + 1;
            run.seconds = limit();
            const LanguageChoice choice =
                way == 0 ? LanguageChoice{right_language} : LanguageChoice{};
            const double cpu = cipherdesk::bench::process_cpu_seconds();
            const auto r = actions::break_crib_text(capitals_of(c.cipher), capitals_of(c.crib),
                                                    c.place + 1, CribSettings{}, choice, run);
            Tally &t = tallies[way];
            t.cpu.push_back(cipherdesk::bench::process_cpu_seconds() - cpu);
            const bool ok = share_right(r.value().best.plaintext, c.plain) >= 0.95;
            t.broken += ok ? 1 : 0;
            t.named += r.value().best.language == right_language ? 1 : 0;
            said[way] =
                cipherdesk::bench::language_outcome(r.value().best.language, ok, t.cpu.back());
        }
        std::printf("  %s #%d: given %s; auto %s\n", what, n + 1, qPrintable(said[0]),
                    qPrintable(said[1]));
        std::fflush(stdout);
    }
    for (std::size_t way = 0; way < 2; ++way) {
        Tally &t = tallies[way];
        std::sort(t.cpu.begin(), t.cpu.end());
        std::printf("Enigma I, %s, 150 letters, 10 plugs, 20-letter crib at a known place, 2 "
                    "threads, %.0f s at most, %s: %d of %zu broken, the language named %d times; "
                    "CPU median %.2f s, worst %.2f s\n",
                    what, limit(),
                    way == 0 ? qPrintable(QStringLiteral("--lang ") + language_name(right_language))
                             : "--lang auto",
                    t.broken, t.cpu.size(), t.named, t.cpu[t.cpu.size() / 2], t.cpu.back());
    }
}

// The bombe alone on one wheel order and one place, one thread.
void BM_BombePositionTests(benchmark::State &state)
{
    std::mt19937_64 random(7);
    const std::vector<std::uint8_t> german = german_letters();
    std::vector<std::uint8_t> plain(kMessage);
    for (std::size_t i = 0; i < kMessage; ++i)
        plain[i] = german.size() > kMessage ? german[i + 500] : static_cast<std::uint8_t>(i % 26);
    const wartime::Settings key = cipherdesk::bench::random_wartime_key(random, 10);
    std::vector<std::uint8_t> cipher(kMessage);
    wartime::Machine(key).encipher_letters(plain.data(), cipher.data(), kMessage);
    const std::vector<std::uint8_t> crib(plain.begin() + 40, plain.begin() + 60);
    CribSettings settings;
    settings.position = 40;
    settings.wheels = std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
    SearchRun run;
    run.seconds = 1e6;
    std::uint64_t tests = 0;
    for (auto _ : state) {
        const CribResult r =
            run_bombe(cipher, crib, settings, language_model(Language::GermanWartime), run);
        tests += r.position_tests;
    }
    state.counters["tests/s"] =
        benchmark::Counter(static_cast<double>(tests), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BombePositionTests)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<std::uint8_t> german = german_letters();
    if (german.size() < 1000)
        std::printf("the fortunes-de cookies are missing: no challenges\n");
    else if (samples() > 0 && !languages_only()) {
        const char *env = std::getenv("CRIB_MODELS");
        const std::string models = env != nullptr ? env : "";
        if (models.empty() || models == "I")
            crib_challenges(german, wartime::Model::I);
        if (models.empty() || models == "M3")
            crib_challenges(german, wartime::Model::M3);
        if (models == "M4")
            crib_challenges(german, wartime::Model::M4);
    }
    if (german.size() >= 1000 && samples() > 0 && (languages_only() || languages_too())) {
        std::mt19937_64 random(29);
        const std::vector<std::uint8_t> english = cipherdesk::bench::english_letters();
        if (english.size() >= 1000)
            language_comparison("English", english, Language::English, random);
        language_comparison("German", german, Language::German, random);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
