// SPDX-License-Identifier: GPL-3.0-or-later
// The crib attack's speed and success, on challenges made from random keys and cut from the
// fortune cookies of the fortunes-de package (the language tables were not made from them):
//   - the bombe's position tests per second on one thread (one wheel order, a 20-letter
//     crib: 17,576 positions x 20 middle-wheel steps);
//   - Enigma I messages of 150 letters, random wheel order, rings and start, 10 plug pairs,
//     a 20-letter crib at a known random place, broken on 2 threads within 60 s: success
//     (95% of the letters or more), median and worst times, and the bombe's rate.
//   - with CRIB_M4=1, the same on the M4 (a random Greek wheel, its ring and start, and thin
//     reflector), the Greek wheel, reflector and wheel order given.
// CRIB_SAMPLES sets the number of challenges (default 10; 0 for the rate alone).

#include "analysis/crib.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "break_challenges.h"
#include "ciphers/wartime_enigma.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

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
    bool left_moves = false;  // the left wheel steps inside the crib: not covered
    wartime::Settings key;
};

bool four_wheels()
{
    const char *env = std::getenv("CRIB_M4");
    return env != nullptr && std::atoi(env) == 1;
}

Challenge make_challenge(const std::vector<std::uint8_t> &german, std::mt19937_64 &random)
{
    Challenge c;
    const std::size_t from = random() % (german.size() - kMessage);
    c.plain.assign(german.begin() + static_cast<std::ptrdiff_t>(from),
                   german.begin() + static_cast<std::ptrdiff_t>(from + kMessage));
    wartime::Settings key = cipherdesk::bench::random_wartime_key(random, 10);
    if (four_wheels()) {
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
    for (std::size_t i = 1; i < kCrib; ++i)
        machine.press(0);
    c.left_moves = machine.windows()[wartime::kLeft] != left;
    return c;
}

int samples()
{
    const char *env = std::getenv("CRIB_SAMPLES");
    return env != nullptr ? std::max(0, std::atoi(env)) : 10;
}

void crib_challenges(const std::vector<std::uint8_t> &german)
{
    std::mt19937_64 random(1941);
    std::vector<double> times;
    int broken = 0;
    int left_moves = 0;
    std::uint64_t tests = 0;
    std::uint64_t stops = 0;
    for (int n = 0; n < samples(); ++n) {
        const Challenge c = make_challenge(german, random);
        CribSettings settings;
        settings.position = c.place;
        if (four_wheels()) {
            settings.model = wartime::Model::M4;
            settings.reflector = c.key.reflector;
            settings.greek = c.key.wheels[wartime::kThin];
            settings.wheels = std::array<wartime::Wheel, 3>{c.key.wheels[wartime::kLeft],
                                                            c.key.wheels[wartime::kMiddle],
                                                            c.key.wheels[wartime::kRight]};
        }
        SearchRun run;
        run.threads = 2;
        run.seed = static_cast<std::uint64_t>(n) + 1;
        run.seconds = 60;
        const CribResult r =
            break_crib(c.cipher, c.crib, settings, language_model(Language::GermanWartime), run);
        const bool ok = share_right(r.best.plaintext, c.plain) >= 0.95;
        times.push_back(r.best.seconds);
        broken += ok ? 1 : 0;
        left_moves += c.left_moves ? 1 : 0;
        tests += r.position_tests;
        stops += r.stop_count;
        std::printf("  %2d: place %3d, %s in %.2f s, %llu stops%s\n", n + 1, c.place + 1,
                    ok ? "broken" : "FAILED", r.best.seconds,
                    static_cast<unsigned long long>(r.stop_count),
                    c.left_moves ? " (left wheel moves in the crib)" : "");
    }
    std::sort(times.begin(), times.end());
    double total = 0;
    for (const double t : times)
        total += t;
    std::printf("%s, 150 letters, 10 plugs, 20-letter crib at a known place, %s, 2 threads, "
                "60 s at most: %d of %zu broken (%d with the left wheel moving "
                "in the crib); median %.2f s, worst %.2f s; %.2f stops a message; %.0f position "
                "tests a second overall\n",
                four_wheels() ? "M4" : "Enigma I",
                four_wheels() ? "Greek wheel, reflector and wheel order given"
                              : "every wheel order",
                broken, times.size(), left_moves, times[times.size() / 2], times.back(),
                static_cast<double>(stops) / static_cast<double>(times.size()),
                total > 0 ? static_cast<double>(tests) / total : 0.0);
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
    else if (samples() > 0)
        crib_challenges(german);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
