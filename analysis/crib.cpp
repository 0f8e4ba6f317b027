// SPDX-License-Identifier: GPL-3.0-or-later
// The crib attack whole: the bombe's stops completed into keys (rings and start from the
// wheels' movement, the other plugs climbed), the best one whose crib holds.
#include "analysis/crib.h"

#include "analysis/crib_internal.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"

#include <algorithm>

namespace cipherdesk::analysis {

namespace {

using crib_detail::bombe_stage;
using crib_detail::kAlphabet;
using crib_detail::searched_orders;
using crib_detail::wheels_at;
using crib_detail::wrap;

constexpr int kImproveRounds = 20;  // plugboard improvement rounds on a completed stop

// ---- Completing a stop -----------------------------------------------------------------

// The turnover window letters of the middle and right wheels, bit n: letter n.
struct Notches {
    std::uint32_t middle = 0;
    std::uint32_t right = 0;

    std::array<int, 3> stepped(const std::array<int, 3> &windows) const
    {
        return wartime::stepped(windows, middle, right);
    }
};

struct RingChoice {
    std::array<int, 3> rings{};
    std::array<int, 3> start{};
};

// Whether, from the windows at the crib's first letter, the wheels move inside the crib
// as the stop says.
bool steps_as_stop(const BombeStop &stop, int length, int middle_ring, std::array<int, 3> windows,
                   const Notches &notches)
{
    for (int o = 1; o < length; ++o) {
        windows = notches.stepped(windows);
        const auto [left, middle] = wheels_at(stop, length, o);
        if (windows[0] != left || wrap(windows[1] - middle_ring) != middle)
            return false;
    }
    return true;
}

// The start windows from which the machine reaches `target` at the crib's first letter.
std::optional<std::array<int, 3>> start_for(const std::array<int, 3> &target, int position,
                                            const Notches &notches)
{
    const int presses = position + 1;
    // The most steps the middle and left wheels can make in that many presses: the middle
    // one at each of the right wheel's notches (two a turn on VI to VIII) and once more for
    // a double step, the left one likewise at the middle one's.
    const int right_notches = __builtin_popcount(notches.right);
    const int middle_most = presses * right_notches / 25 + 2;
    const int left_most = presses * right_notches * __builtin_popcount(notches.middle) / 650 + 2;
    for (int left_steps = 0; left_steps <= left_most; ++left_steps) {
        for (int middle_steps = 0; middle_steps <= middle_most; ++middle_steps) {
            const std::array<int, 3> start{wrap(target[0] - left_steps),
                                           wrap(target[1] - middle_steps),
                                           wrap(target[2] - presses)};
            std::array<int, 3> w = start;
            for (int i = 0; i < presses; ++i)
                w = notches.stepped(w);
            if (w == target)
                return start;
        }
    }
    return std::nullopt;
}

// Every middle and right ring (the left one at A: its offset is all that counts) whose
// machine takes the stop's wheel positions inside the crib, with its start.
std::vector<RingChoice> ring_choices(const BombeStop &stop, int length)
{
    const Notches notches{notch_mask(stop.wheels[1]), notch_mask(stop.wheels[2])};
    std::vector<RingChoice> out;
    for (int right_ring = 0; right_ring < kAlphabet; ++right_ring) {
        for (int middle_ring = 0; middle_ring < kAlphabet; ++middle_ring) {
            const std::array<int, 3> target{stop.core[0], wrap(stop.core[1] + middle_ring),
                                            wrap(stop.core[2] + right_ring)};
            if (!steps_as_stop(stop, length, middle_ring, target, notches))
                continue;
            if (const auto start = start_for(target, stop.position, notches))
                out.push_back({{0, middle_ring, right_ring}, *start});
        }
    }
    return out;
}

wartime::Settings settings_of(const BombeStop &stop, wartime::Model model, const RingChoice &choice,
                              const Plugboard &plugs)
{
    wartime::Settings s;
    s.model = model;
    s.wheels = {stop.greek, stop.wheels[0], stop.wheels[1], stop.wheels[2]};
    s.reflector = stop.reflector;
    if (model == wartime::Model::M4)
        s.start[wartime::kThin] = stop.greek_offset;  // ring A
    for (std::size_t i = 0; i < 3; ++i) {
        s.rings[i + 1] = choice.rings[i];
        s.start[i + 1] = choice.start[i];
    }
    s.plugboard = plugs;
    return s;
}

// The ring choice whose whole text scores best with `plugs`, and its tables.
std::size_t best_choice(const std::vector<RingChoice> &choices, const BombeStop &stop,
                        wartime::Model model, const Plugboard &plugs, const PlugClimber &climber,
                        std::size_t length, std::uint64_t &trials)
{
    std::size_t best = 0;
    std::int64_t best_score = 0;
    for (std::size_t c = 0; c < choices.size(); ++c) {
        const auto tables = wartime_tables(settings_of(stop, model, choices[c], plugs), length);
        const std::int64_t score = climber.score(tables.data(), plugs, PlugScore::Quadgrams);
        if (c == 0 || score > best_score) {
            best = c;
            best_score = score;
        }
    }
    trials += choices.size();
    return best;
}

CompletedKey completed_key(const std::vector<std::uint8_t> &cipher,
                           const std::vector<std::uint8_t> &crib, const wartime::Settings &key,
                           int position, const LanguageModel &language)
{
    std::vector<std::uint8_t> plain(cipher.size());
    wartime::Machine machine(key);
    machine.encipher_letters(cipher.data(), plain.data(), plain.size());
    CompletedKey out;
    out.key = key;
    out.plaintext = capitals_of(plain.data(), plain.size());
    out.score = ngram_score(plain.data(), plain.size(), language);
    out.crib_holds =
        std::equal(crib.begin(), crib.end(), plain.begin() + static_cast<std::ptrdiff_t>(position));
    return out;
}

}  // namespace

CompletedKey complete_stop(const std::vector<std::uint8_t> &cipher,
                           const std::vector<std::uint8_t> &crib, const BombeStop &stop,
                           wartime::Model model, const LanguageModel &language,
                           std::mt19937_64 &random, std::uint64_t &trials)
{
    const std::vector<RingChoice> choices = ring_choices(stop, static_cast<int>(crib.size()));
    Plugboard plugs = stop.partners;
    if (choices.empty())  // only when the stop needs a step the machine cannot make
        return completed_key(cipher, crib, settings_of(stop, model, {}, plugs), stop.position,
                             language);
    const PlugClimber climber(language, cipher);
    std::size_t best = best_choice(choices, stop, model, plugs, climber, cipher.size(), trials);
    auto tables = wartime_tables(settings_of(stop, model, choices[best], plugs), cipher.size());
    PlugClimber::Outcome outcome = climber.climb(tables.data(), plugs, stop.known, random);
    outcome = climber.improve(tables.data(), outcome, stop.known, random, kImproveRounds);
    trials += outcome.trials;
    plugs = outcome.plugs;
    // With the whole plugboard the rings' choice is surer; climb again if it moved.
    const std::size_t again =
        best_choice(choices, stop, model, plugs, climber, cipher.size(), trials);
    if (again != best) {
        best = again;
        tables = wartime_tables(settings_of(stop, model, choices[best], plugs), cipher.size());
        std::uint64_t more = 0;
        climber.climb_stage(tables.data(), plugs, stop.known, PlugScore::Quadgrams, random, more);
        trials += more;
    }
    return completed_key(cipher, crib, settings_of(stop, model, choices[best], plugs),
                         stop.position, language);
}

namespace {

bool completed_better(const CompletedKey &a, const CompletedKey &b)
{
    if (a.crib_holds != b.crib_holds)
        return a.crib_holds;
    return a.score > b.score;
}

}  // namespace

CribResult break_crib(const std::vector<std::uint8_t> &cipher,
                      const std::vector<std::uint8_t> &crib, const CribSettings &settings,
                      const LanguageModel &language, const SearchRun &run)
{
    const std::size_t orders = searched_orders(settings, run.shard).size();
    // The bombe's units, then as much again shared among the stops completed.
    SearchBoard<wartime::Settings> board(run, 2 * orders * kAlphabet);
    CribResult result;
    bombe_stage(cipher, crib, settings, language, run, board, result);
    const std::size_t count = std::min(settings.complete, result.stops.size());
    const unsigned threads = std::max(1U, run.threads);
    run_threads(threads, [&](unsigned thread) {
        // The first stop is completed even when time is up, so that a key always comes out.
        for (std::size_t s = thread; s < count && (s == 0 || !board.stopping()); s += threads) {
            std::uint64_t trials = 0;
            BombeStop &stop = result.stops[s];
            std::mt19937_64 own(random());
            stop.completed =
                complete_stop(cipher, crib, stop, settings.model, language, own, trials);
            board.add_trials(trials);
            board.offer(stop.completed->key, stop.completed->score, s, stop.completed->plaintext);
            board.unit_done(static_cast<double>(orders * kAlphabet) / static_cast<double>(count));
        }
    });
    const CompletedKey *best = nullptr;
    for (const BombeStop &stop : result.stops) {
        if (stop.completed && (best == nullptr || completed_better(*stop.completed, *best)))
            best = &*stop.completed;
    }
    if (best != nullptr)
        result.best = {best->key, best->plaintext, best->score, 0, 0, false, true};
    result.best.trials = board.trials();
    result.best.seconds = board.seconds();
    result.best.complete = !board.stopped();
    return result;
}

}  // namespace cipherdesk::analysis
