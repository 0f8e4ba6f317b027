// SPDX-License-Identifier: GPL-3.0-or-later
// The breakers' speed and success, on challenges made from random keys and cut from the
// fortune cookies of the fortunes-de package (the language tables were not made from them):
//   - trial decryptions of 150 letters, plugboard applied and scored by quadgrams, per second
//     on one core: the wartime breaker's inner loop;
//   - our rotor machine: 100-letter German texts, 10 plug pairs, random rotors and reflector,
//     broken on 2 threads: success (95% of letters or more) and median and worst times;
//   - the wartime Enigma I from the ciphertext alone, 150 and 250 letters, 10 plug pairs,
//     each within BREAK_SECONDS (default 600) on 2 threads: success (95% of letters or
//     more), median and worst times.
// BREAK_SAMPLES sets the number of challenges of each kind (default 10); BREAK_ONLY=rotor or
// wartime runs one kind (BREAK_LETTERS=150 or 250 one length of the wartime challenges), and
// BREAK_ONLY=wartime-order the wartime challenges of 150 letters with their wheel order given
// (a quick check); BREAK_LANG=de-wartime or en scores our
// machine's German texts by another table than de. BREAK_ONLY=survival runs the wartime
// first step's leading measure (first_step_survival below: a few minutes on one core), and
// BREAK_ONLY=m4 the M4 challenges (m4_challenges below). BREAK_CLIMBS=1 or 2 sets the
// first step's climbs a spot of the wartime searches (by default chosen by their size).
//   - our machine's challenges of 100 letters (10 plug pairs), English from the fortunes
//     package and German, each broken with the right language given and with the language
//     left to the text (as without --lang): success, the language named, and the CPU time
//     (every thread's) and clock time, median and worst (BREAK_ONLY=language runs these
//     alone).

#include "actions/break_actions.h"
#include "analysis/language.h"
#include "analysis/plugboard_climb.h"
#include "analysis/rotor_break.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "break_challenges.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <random>
#include <string>

using namespace cipherdesk;
using namespace cipherdesk::analysis;
using cipherdesk::bench::german_letters;
using cipherdesk::bench::random_plugs;
using cipherdesk::bench::share_right;

namespace {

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

double env_number(const char *name, double fallback)
{
    const char *env = std::getenv(name);
    return env != nullptr ? std::atof(env) : fallback;
}

// Our machine's challenges of one language (100 letters, 10 plug pairs, random rotors and
// reflector, 2 threads, 10 s at most), each broken twice with the same seed: scored by the
// language's own tables, and with the language left to the text (as without --lang). The
// cost is the process's CPU time, which the machine's other load changes less than the
// clock's.
void language_comparison(const char *what, const std::vector<std::uint8_t> &source,
                         Language right_language, std::mt19937_64 &random)
{
    struct Tally {
        std::vector<double> cpu;
        std::vector<double> wall;
        int broken = 0;
        int named = 0;  // the right language named
    };
    std::array<Tally, 2> tallies;  // given, left to the text
    for (int n = 0; n < samples(); ++n) {
        const std::size_t from = random() % (source.size() - 100);
        const std::vector<std::uint8_t> plain(source.begin() + static_cast<std::ptrdiff_t>(from),
                                              source.begin() +
                                                  static_cast<std::ptrdiff_t>(from + 100));
        EnigmaEncryptMenu machine;
        static const char *const numerals[] = {"I", "II", "III", "IV", "V"};
        QStringList rotors;
        for (int r = 0; r < 3; ++r)
            rotors << QLatin1String(numerals[random() % 5]);
        machine.set_enigma_settings(
            rotors, QString(QChar(static_cast<char16_t>(u'A' + random() % 3))), {}, {}, {});
        machine.set_plugboard_settings(
            actions::plugs_text(random_plugs(random, 10)).split(QLatin1Char(' ')));
        const QString cipher = machine.encrypt_text(capitals_of(plain));
        std::array<QString, 2> said;
        for (std::size_t way = 0; way < 2; ++way) {
            SearchRun run;
            run.threads = 2;
            run.seed = static_cast<std::uint64_t>(n) + 1;
            run.seconds = 10;
            const LanguageChoice choice =
                way == 0 ? LanguageChoice{right_language} : LanguageChoice{};
            const double cpu = cipherdesk::bench::process_cpu_seconds();
            const auto found = actions::break_rotor_text(cipher, RotorBreakSettings{}, choice, run);
            Tally &t = tallies[way];
            t.cpu.push_back(cipherdesk::bench::process_cpu_seconds() - cpu);
            t.wall.push_back(found.value().seconds);
            const bool ok = share_right(found.value().plaintext, plain) >= 0.95;
            t.broken += ok ? 1 : 0;
            t.named += found.value().language == right_language ? 1 : 0;
            said[way] =
                cipherdesk::bench::language_outcome(found.value().language, ok, t.cpu.back());
        }
        std::printf("  %s #%d: given %s; auto %s\n", what, n + 1, qPrintable(said[0]),
                    qPrintable(said[1]));
        std::fflush(stdout);
    }
    for (std::size_t way = 0; way < 2; ++way) {
        Tally &t = tallies[way];
        std::sort(t.cpu.begin(), t.cpu.end());
        std::sort(t.wall.begin(), t.wall.end());
        std::printf("our rotor machine, %s, 100 letters, 10 plugs, 2 threads, 10 s at most, %s: "
                    "%d of %zu broken, the language named %d times; CPU median %.2f s, worst "
                    "%.2f s; clock median %.2f s, worst %.2f s\n",
                    what,
                    way == 0 ? qPrintable(QStringLiteral("--lang ") + language_name(right_language))
                             : "--lang auto",
                    t.broken, t.cpu.size(), t.named, t.cpu[t.cpu.size() / 2], t.cpu.back(),
                    t.wall[t.wall.size() / 2], t.wall.back());
    }
}

// A random Enigma I key with 10 plug pairs and `letters` letters of German enciphered by it.
struct Challenge {
    wartime::Settings key;
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> cipher;
};

Challenge wartime_challenge(const std::vector<std::uint8_t> &german, std::size_t letters,
                            std::mt19937_64 &random)
{
    Challenge c;
    const std::size_t from = random() % (german.size() - letters);
    c.plain.assign(german.begin() + static_cast<std::ptrdiff_t>(from),
                   german.begin() + static_cast<std::ptrdiff_t>(from + letters));
    c.key = cipherdesk::bench::random_wartime_key(random, 10);
    wartime::Machine machine(c.key);
    c.cipher.resize(letters);
    machine.encipher_letters(c.plain.data(), c.cipher.data(), letters);
    return c;
}

// One challenge broken on 2 threads within `seconds` (the seed from its number), its
// time and whether it was broken (95% of its letters right) tallied and written.
void run_challenge(const Challenge &c, const WartimeBreakSettings &settings, const char *kind,
                   int n, double seconds, std::vector<double> &times, int &broken)
{
    SearchRun run;
    run.threads = 2;
    run.seed = static_cast<std::uint64_t>(n) + 1;
    run.seconds = seconds;
    const auto found =
        break_wartime(c.cipher, settings, language_model(Language::GermanWartime), run);
    const bool right = share_right(found.plaintext, c.plain) >= 0.95;
    times.push_back(found.seconds);
    broken += right ? 1 : 0;
    std::printf("  %s%zu letters, challenge %d: %s in %.1f s\n", kind, c.plain.size(), n + 1,
                right ? "broken" : "not broken", found.seconds);
    std::fflush(stdout);
}

// Enigma I challenges of `letters` letters, broken on 2 threads within BREAK_SECONDS each
// (default 600), from the ciphertext alone or with the wheel order given.
void wartime_challenges(const std::vector<std::uint8_t> &german, std::size_t letters,
                        bool order_given, std::mt19937_64 &random, bool run_them = true)
{
    std::vector<double> times;
    int broken = 0;
    const double seconds = env_number("BREAK_SECONDS", 600);
    for (int n = 0; n < samples(); ++n) {
        const Challenge c = wartime_challenge(german, letters, random);
        if (!run_them)
            continue;
        WartimeBreakSettings settings;
        if (order_given)
            settings.wheels =
                std::array<wartime::Wheel, 3>{c.key.wheels[1], c.key.wheels[2], c.key.wheels[3]};
        settings.climbs = static_cast<int>(env_number("BREAK_CLIMBS", 0));  // 0: by size
        run_challenge(c, settings, "", n, seconds, times, broken);
    }
    if (!run_them)
        return;
    char what[160];
    std::snprintf(what, sizeof what,
                  "Enigma I, %s, %zu letters, 10 plugs, 2 threads, %.0f s at most",
                  order_given ? "wheel order given" : "ciphertext only", letters, seconds);
    summary(what, times, broken);
}

// M4 challenges of BREAK_LETTERS letters (default 250): random Greek wheel, thin reflector,
// wheel order from I to VIII, rings (the Greek wheel's too), start and 10 plug pairs; broken
// on 2 threads within BREAK_SECONDS each (default 900) with the Greek wheel and the wheel
// order given, the reflector and every ring and start searched (26 Greek offsets, both thin
// reflectors).
void m4_challenges(const std::vector<std::uint8_t> &german, std::mt19937_64 &random)
{
    const auto letters = static_cast<std::size_t>(env_number("BREAK_LETTERS", 250));
    const double seconds = env_number("BREAK_SECONDS", 900);
    const auto orders = wheel_orders(wartime::Model::M3);
    // BREAK_REFLECTOR=1: the thin reflector given too (a search of 1.37 million spots a
    // pass, which climbs each spot twice); BREAK_CLIMBS=1 or 2 sets the climbs a spot here
    // and in the Enigma I challenges.
    const bool given_reflector = env_number("BREAK_REFLECTOR", 0) != 0;
    const auto climbs = static_cast<int>(env_number("BREAK_CLIMBS", 0));
    std::vector<double> times;
    int broken = 0;
    for (int n = 0; n < samples(); ++n) {
        Challenge c;
        const std::size_t from = random() % (german.size() - letters);
        c.plain.assign(german.begin() + static_cast<std::ptrdiff_t>(from),
                       german.begin() + static_cast<std::ptrdiff_t>(from + letters));
        c.key = cipherdesk::bench::random_wartime_key(random, 10);
        const auto &order = orders[random() % orders.size()];
        c.key.model = wartime::Model::M4;
        c.key.wheels = {random() % 2 == 0 ? wartime::Wheel::Beta : wartime::Wheel::Gamma, order[0],
                        order[1], order[2]};
        c.key.reflector = random() % 2 == 0 ? wartime::Reflector::ThinB : wartime::Reflector::ThinC;
        c.key.rings[0] = static_cast<int>(random() % 26);
        c.key.start[0] = static_cast<int>(random() % 26);
        wartime::Machine machine(c.key);
        c.cipher.resize(letters);
        machine.encipher_letters(c.plain.data(), c.cipher.data(), letters);
        WartimeBreakSettings settings;
        settings.model = wartime::Model::M4;
        settings.greek = c.key.wheels[0];
        settings.every_reflector = !given_reflector;
        settings.reflector = c.key.reflector;
        settings.wheels = order;
        settings.climbs = climbs;
        run_challenge(c, settings, "M4, ", n, seconds, times, broken);
    }
    char what[200];
    std::snprintf(
        what, sizeof what,
        "M4, Greek wheel%s and wheel order given, %zu letters, 10 plugs, 2 threads, %.0f s "
        "at most",
        given_reflector ? ", reflector" : "", letters, seconds);
    summary(what, times, broken);
}

// Whether the left wheel moves while the first step reads (its first 200 letters).
bool left_wheel_moves(const wartime::Settings &key, std::size_t letters)
{
    wartime::Machine machine(key);
    const int left = machine.windows()[1];
    std::vector<std::uint8_t> in(std::min<std::size_t>(letters, 200), 0);
    std::vector<std::uint8_t> out(in.size());
    machine.encipher_letters(in.data(), out.data(), in.size());
    return machine.windows()[1] != left;
}

// The leading measure of the first step, in minutes where the full benchmark takes hours:
// over BREAK_SAMPLES challenges (default 100) of BREAK_LETTERS letters (default 150), the
// share whose true spot (the key's offsets with the nearest right ring of the first pass)
// survives the first step: its climb by the index of coincidence among the best quarter of
// the pass's, and its score by the letters at least the threshold above which a pass keeps
// its best 20,000 of 60 x 26^3 x 3 spots. Both are estimated from BREAK_SPOTS random spots
// of the pass (default 2,000) scored on each challenge. Also the share with other choices of
// the quarter and of the survivors, and the first step's CPU time a spot on this thread.
void first_step_survival(const std::vector<std::uint8_t> &german)
{
    std::mt19937_64 random(4242);
    const auto letters = static_cast<std::size_t>(env_number("BREAK_LETTERS", 150));
    const int count = static_cast<int>(env_number("BREAK_SAMPLES", 100));
    const auto sample = static_cast<std::size_t>(env_number("BREAK_SPOTS", 2000));
    const auto orders = wheel_orders(wartime::Model::I);
    const std::vector<int> rings = first_pass_rings(WartimeBreakSettings{}.phases);
    const double spots =
        static_cast<double>(orders.size()) * 26 * 26 * 26 * static_cast<double>(rings.size());
    const double keep = static_cast<double>(WartimeBreakSettings{}.keep) / spots;
    const LanguageModel &model = language_model(Language::GermanWartime);
    const std::vector<double> shares{1.0, 0.5, 0.25, 0.1};  // climbed on by the letters
    const std::vector<double> kept{1.0, 2.0, 4.0};          // survivors, times 20,000
    std::vector<std::vector<int>> survived(shares.size(), std::vector<int>(kept.size()));
    int moved = 0;
    double cpu = 0;
    auto distance = [](int a, int b) { return std::min((a - b + 26) % 26, (b - a + 26) % 26); };
    for (int n = 0; n < count; ++n) {
        const Challenge c = wartime_challenge(german, letters, random);
        FirstStepSpot truth{{c.key.wheels[1], c.key.wheels[2], c.key.wheels[3]}, {}, rings[0]};
        for (std::size_t i = 0; i < 3; ++i)
            truth.offsets[i] = (c.key.start[i + 1] - c.key.rings[i + 1] + 26) % 26;
        for (const int r : rings) {
            if (distance(r, c.key.rings[3]) < distance(truth.right_ring, c.key.rings[3]))
                truth.right_ring = r;
        }
        // BREAK_EXACT_RING=1: the true spot with the key's own right ring, as if a pass had
        // tried it.
        if (env_number("BREAK_EXACT_RING", 0) != 0)
            truth.right_ring = c.key.rings[3];
        // BREAK_TRUTH_KEY=1: the true key's own permutations, its left wheel moving where it
        // does: the most any choice of the rings tried could give.
        const FirstStepScores true_scores =
            env_number("BREAK_TRUTH_KEY", 0) != 0
                ? first_step_scores_of_key(c.cipher, c.key, model)
                : first_step_scores(c.cipher, truth, wartime::Reflector::B, model);
        std::vector<FirstStepScores> scores;
        timespec begun{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begun);
        for (std::size_t k = 0; k < sample; ++k) {
            FirstStepSpot spot{
                orders[random() % orders.size()], {}, rings[random() % rings.size()]};
            for (int &o : spot.offsets)
                o = static_cast<int>(random() % 26);
            scores.push_back(first_step_scores(c.cipher, spot, wartime::Reflector::B, model));
        }
        timespec ended{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ended);
        cpu += static_cast<double>(ended.tv_sec - begun.tv_sec) +
               static_cast<double>(ended.tv_nsec - begun.tv_nsec) * 1e-9;
        moved += left_wheel_moves(c.key, letters) ? 1 : 0;
        std::vector<std::int64_t> by_index;
        for (const FirstStepScores &s : scores)
            by_index.push_back(s.coincidence);
        std::sort(by_index.begin(), by_index.end(), std::greater<>());
        for (std::size_t q = 0; q < shares.size(); ++q) {
            const std::int64_t floor = by_index[std::min(
                sample - 1, static_cast<std::size_t>(shares[q] * static_cast<double>(sample)))];
            std::vector<std::int64_t> ranked;
            for (const FirstStepScores &s : scores)
                ranked.push_back(s.coincidence >= floor ? s.letters : INT64_MIN);
            std::sort(ranked.begin(), ranked.end(), std::greater<>());
            for (std::size_t k = 0; k < kept.size(); ++k) {
                const auto above = static_cast<std::size_t>(
                    std::ceil(kept[k] * keep * static_cast<double>(sample)));
                const std::int64_t threshold = ranked[std::min(above, sample) - 1];
                survived[q][k] +=
                    true_scores.coincidence >= floor && true_scores.letters >= threshold ? 1 : 0;
            }
        }
    }
    std::printf("first step, %zu letters, %d challenges (the left wheel moving in %d): the true "
                "spot survives in\n",
                letters, count, moved);
    for (std::size_t q = 0; q < shares.size(); ++q) {
        std::printf("  the best %3.0f%% by the index climbed by the letters:", 100 * shares[q]);
        for (std::size_t k = 0; k < kept.size(); ++k)
            std::printf("  %d (%.0f survivors)", survived[q][k],
                        kept[k] * static_cast<double>(WartimeBreakSettings{}.keep));
        std::printf("\n");
    }
    std::printf("  %.0f spots a second on one thread (CPU time, each spot climbed by the index "
                "and the letters, with its set-up)\n",
                static_cast<double>(sample) * count / cpu);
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

// The first step's rate: spots searched a second on one thread (CPU time), each with its
// tables composed and its plugboard climbed by the index of coincidence and, for the best
// quarter, by the letters (150 letters, the rings given so that one pass is run: a 20th of
// the Enigma I's wheel order x left offset units, 52,728 spots, with the sample that sets
// the quarter's floor; one survivor climbed on, nothing refined). Each pass of an Enigma I
// search from the ciphertext alone has 60 x 26^3 x 3 spots.
void BM_FirstStepOffsets(benchmark::State &state)
{
    std::mt19937_64 random(3);
    const std::vector<std::uint8_t> german = german_letters();
    if (german.size() < 1000) {
        state.SkipWithError("the fortunes-de cookies are missing");
        return;
    }
    const Challenge c = wartime_challenge(german, 150, random);
    WartimeBreakSettings settings;
    settings.rings = std::array<int, 3>{c.key.rings[1], c.key.rings[2], c.key.rings[3]};
    settings.keep = 1;
    settings.refine = 0;
    SearchRun run;
    run.seconds = 1e9;
    run.shard = Shard{1, 20};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            break_wartime(c.cipher, settings, language_model(Language::GermanWartime), run));
    state.counters["spots/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 52728,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstStepOffsets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<std::uint8_t> german = german_letters();
    if (german.size() < 1000) {
        std::printf("the fortunes-de cookies are missing: no challenges\n");
    } else {
        std::mt19937_64 random(2024);
        // "rotor", "wartime" (ciphertext only, 150 and 250 letters) or "wartime-order"
        // (the wheel order given, 150 letters: a quicker check of the later steps).
        const char *env = std::getenv("BREAK_ONLY");
        const std::string only = env != nullptr ? env : "";
        if (only.empty() || only == "rotor")
            rotor_challenges(german, random);
        if (only.empty() || only == "wartime") {
            // BREAK_LETTERS=150 or 250 runs one length (the random challenges of the other
            // length are still drawn, so that each length's challenges stay the same).
            const double length = env_number("BREAK_LETTERS", 0);
            for (const std::size_t letters : {std::size_t{150}, std::size_t{250}})
                wartime_challenges(german, letters, false, random,
                                   length == 0 || length == static_cast<double>(letters));
        }
        if (only == "m4")
            m4_challenges(german, random);
        if (only == "survival")
            first_step_survival(german);
        if (only == "wartime-order")
            wartime_challenges(german, 150, true, random);
        if (only.empty() || only == "language") {
            // A generator of their own, so that the other challenges stay as they were.
            std::mt19937_64 language_random(29);
            const std::vector<std::uint8_t> english = cipherdesk::bench::english_letters();
            if (english.size() < 1000)
                std::printf("the English fortunes are missing: no English challenges\n");
            else
                language_comparison("English", english, Language::English, language_random);
            language_comparison("German", german, Language::German, language_random);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
