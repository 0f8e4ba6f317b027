// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/wartime_break.h"

#include "analysis/letter_climb.h"
#include "analysis/statistics.h"

#include <queue>

#include <algorithm>
#include <atomic>
#include <functional>

namespace cipherdesk::analysis {

namespace {

using wartime::Wheel;

constexpr int kLetterCount = 26;
constexpr int kRounds = 60;  // improvement rounds on each refined candidate
// The first step's climbs a spot: more in a search with fewer spots a pass than this.
constexpr int kMaxClimbs = 2;
constexpr double kClimbSpots = 4e6;

using Row = std::array<std::uint8_t, kLetterCount>;

int wrap(int letter)
{
    return ((letter % kLetterCount) + kLetterCount) % kLetterCount;
}

// One wheel order's wirings at each offset both ways, its notches and the turnaround: the
// machine's permutation at a position is composed from them, without enciphering anything.
class Rotors {
public:
    Rotors(const WheelSet &set, wartime::Model model)
        : reflect_(turnaround_wiring(model, set.turnaround))
    {
        const std::array<Wheel, 3> &wheels = set.wheels;
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const char *wires = wartime::wiring(wheels[slot]);
            for (int shift = 0; shift < kLetterCount; ++shift) {
                for (int x = 0; x < kLetterCount; ++x) {
                    const int out = wrap(wires[(x + shift) % kLetterCount] - 'A' - shift);
                    forward_[slot][static_cast<std::size_t>(shift)][static_cast<std::size_t>(x)] =
                        static_cast<std::uint8_t>(out);
                    backward_[slot][static_cast<std::size_t>(shift)]
                             [static_cast<std::size_t>(out)] = static_cast<std::uint8_t>(x);
                }
            }
            notches_[slot] = notch_mask(wheels[slot]);
        }
    }

    // The permutations at `length` positions into `out` (26 bytes each).
    void tables(const std::array<int, 3> &rings, const std::array<int, 3> &start,
                std::size_t length, std::uint8_t *out) const
    {
        each_row(rings, start, length, [out](std::size_t i, const Row &row) {
            std::copy(row.begin(), row.end(), out + i * kLetterCount);
        });
    }

    // The permutation at each of `length` positions, given to put(position, row), the
    // wheels stepping before each letter by the machine's own rule (wartime::stepped): with
    // VI to VIII on the right the middle wheel moves every 13 letters, and the double step
    // follows wherever it reaches its notch.
    template <typename Put>
    void each_row(const std::array<int, 3> &rings, const std::array<int, 3> &start,
                  std::size_t length, Put &&put) const
    {
        std::array<int, 3> window = start;
        Row inner{};
        Row row{};
        int inner_left = -1;
        int inner_middle = -1;
        for (std::size_t i = 0; i < length; ++i) {
            window = wartime::stepped(window, notches_[1], notches_[2]);
            const int left = wrap(window[0] - rings[0]);
            const int middle = wrap(window[1] - rings[1]);
            if (left != inner_left || middle != inner_middle) {
                inner = inner_row(left, middle);
                inner_left = left;
                inner_middle = middle;
            }
            const auto right = static_cast<std::size_t>(wrap(window[2] - rings[2]));
            const Row &in = forward_[2][right];
            const Row &back = backward_[2][right];
            for (std::size_t x = 0; x < kLetterCount; ++x)
                row[x] = back[inner[in[x]]];
            put(i, row);
        }
    }

private:
    // Through the middle and left wheels, the reflector and back.
    Row inner_row(int left, int middle) const
    {
        const Row &lf = forward_[0][static_cast<std::size_t>(left)];
        const Row &lb = backward_[0][static_cast<std::size_t>(left)];
        const Row &mf = forward_[1][static_cast<std::size_t>(middle)];
        const Row &mb = backward_[1][static_cast<std::size_t>(middle)];
        Row row{};
        for (std::size_t x = 0; x < kLetterCount; ++x)
            row[x] = mb[lb[reflect_[lf[mf[x]]]]];
        return row;
    }

    std::array<std::array<Row, kLetterCount>, 3> forward_{};
    std::array<std::array<Row, kLetterCount>, 3> backward_{};
    std::array<std::uint32_t, 3> notches_{};
    Row reflect_{};
};

// A place in the first step's search: a wheel order, the three wheels' offsets and the
// right ring tried.
struct Spot {
    std::uint32_t order = 0;  // into the search's wheel orders
    std::array<std::uint8_t, 3> offsets{};
    std::uint8_t right_ring = 0;
};

// A first-step survivor: its letters' score and plugboard.
struct Candidate {
    std::int64_t score = 0;
    Plugboard plugs{};
    Spot spot;
};

std::uint64_t rank_of(const Spot &s)
{
    return ((((std::uint64_t{s.order} * 26 + s.offsets[0]) * 26 + s.offsets[1]) * 26 +
             s.offsets[2]) *
            26) +
           s.right_ring;
}

bool better(const Candidate &a, const Candidate &b)
{
    if (a.score != b.score)
        return a.score > b.score;
    return rank_of(a.spot) < rank_of(b.spot);
}

struct Worse {
    bool operator()(const Candidate &a, const Candidate &b) const { return better(a, b); }
};

// The right rings of each pass when the rings are unknown: `first` spread evenly, then
// passes of as many, each ring as far as can be from those tried before, so that every pass
// halves the distance from any ring to the nearest tried.
std::vector<std::vector<int>> ring_passes(int first)
{
    std::vector<int> order;
    std::array<bool, kLetterCount> tried{};
    for (int k = 0; k < first; ++k) {
        order.push_back(k * kLetterCount / first);
        tried[static_cast<std::size_t>(order.back())] = true;
    }
    auto distance = [&](int ring) {
        int nearest = kLetterCount;
        for (const int t : order)
            nearest = std::min(nearest, std::min(wrap(ring - t), wrap(t - ring)));
        return nearest;
    };
    while (order.size() < static_cast<std::size_t>(kLetterCount)) {
        int farthest = -1;
        for (int ring = 0; ring < kLetterCount; ++ring) {
            if (!tried[static_cast<std::size_t>(ring)] &&
                (farthest < 0 || distance(ring) > distance(farthest)))
                farthest = ring;
        }
        tried[static_cast<std::size_t>(farthest)] = true;
        order.push_back(farthest);
    }
    std::vector<std::vector<int>> passes;
    for (std::size_t k = 0; k < order.size(); k += static_cast<std::size_t>(first)) {
        const auto end = std::min(order.size(), k + static_cast<std::size_t>(first));
        passes.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(k),
                            order.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return passes;
}

// The window letter from which a wheel turns the most times before reaching a notch: set
// there, the middle wheel moves the left one as late as it can.
int longest_run(Wheel wheel)
{
    const std::uint32_t notches = notch_mask(wheel);
    int best = 0;
    int best_run = -1;
    for (int window = 0; window < kLetterCount; ++window) {
        int run = 0;
        while (run < kLetterCount && ((notches >> wrap(window + run)) & 1U) == 0)
            ++run;
        if (run > best_run) {
            best = window;
            best_run = run;
        }
    }
    return best;
}

// The search's shape: whether rings or start are given, the right rings of each pass.
struct Shape {
    const WartimeBreakSettings &search;
    int offsets_each = 26;  // offsets per wheel searched: 1 with both rings and start given
    std::vector<std::vector<int>> passes{{0}};

    explicit Shape(const WartimeBreakSettings &s) : search(s)
    {
        if (s.rings && s.start)
            offsets_each = 1;
        if (!s.rings && !s.start)
            passes = ring_passes(std::clamp(s.phases, 1, kLetterCount));
    }

    // The rings and start of a spot: the offsets with the rings given, the start given, or
    // else the right ring tried, the left ring A and the middle ring that keeps the middle
    // wheel longest from its notch. A wrong guess of when the middle wheel moves the left
    // one garbles the rest of the text, so the guess is that it does not, which holds for
    // most messages (the middle wheel turns once in 26 letters, the left once in 676).
    wartime::Settings settings(const WheelSet &set, const Spot &spot) const
    {
        const std::array<Wheel, 3> &wheels = set.wheels;
        wartime::Settings out;
        out.model = search.model;
        out.wheels = {set.turnaround.greek, wheels[0], wheels[1], wheels[2]};
        out.reflector = set.turnaround.reflector;
        // Only the Greek wheel's offset matters: its ring A unless its ring or start is given.
        if (search.model == wartime::Model::M4) {
            const int offset = set.turnaround.greek_offset;
            out.rings[0] = search.greek_ring ? *search.greek_ring : 0;
            out.start[0] = wrap(offset + out.rings[0]);
            if (search.greek_start) {
                out.start[0] = *search.greek_start;
                out.rings[0] = wrap(out.start[0] - offset);
            }
        }
        out.plugboard = search.plugs ? *search.plugs : no_plugs();
        for (std::size_t i = 0; i < 3; ++i) {
            const int offset = spot.offsets[i];
            int ring = 0;
            if (search.rings)
                ring = (*search.rings)[i];
            else if (search.start)
                ring = wrap((*search.start)[i] - offset);
            else if (i == 1)
                ring = wrap(longest_run(wheels[1]) - offset);
            else if (i == 2)
                ring = spot.right_ring;
            out.rings[i + 1] = ring;
            out.start[i + 1] = search.start ? (*search.start)[i] : wrap(offset + ring);
        }
        return out;
    }

    // The share of the search's spots in one pass.
    std::size_t spots(std::size_t units, std::size_t pass) const
    {
        return units * static_cast<std::size_t>(offsets_each * offsets_each) * passes[pass].size();
    }
};

void fill_tables(const Rotors &rotors, const wartime::Settings &s, std::vector<std::uint8_t> &out)
{
    rotors.tables({s.rings[1], s.rings[2], s.rings[3]}, {s.start[1], s.start[2], s.start[3]},
                  out.size() / kLetterCount, out.data());
}

using Orders = std::vector<WheelSet>;

// What the first step's threads share.
struct FirstStep {
    const std::vector<std::uint8_t> &cipher;
    const LanguageModel &model;
    const Orders &orders;
    const std::vector<Rotors> &rotors;
    const Shape &shape;
    std::uint32_t fixed;
    std::vector<std::uint32_t> units;  // wheel order × left offset, in the shard
    SearchBoard<wartime::Settings> &board;
    double seconds;                           // the first step's share of the time
    std::atomic<bool> cut{false};             // set when that share ran out before the step's end
    std::vector<int> rings;                   // the right rings of this pass
    std::size_t keep = 1;                     // spots kept from this pass
    bool must_begin = true;                   // each thread begins a unit even when time is up
    std::size_t spots_each = 1;               // spots in a unit of this pass
    std::int64_t floor = INT64_MIN;           // the index's score a spot's letters are climbed from
    int climbs = 1;                           // plugboard climbs a spot
    std::vector<std::uint32_t> whole_sets{};  // each machine's number in the whole search
    std::uint64_t run_seed = 0;

    // A spot's seed for its random starts: from the run's seed and the spot's place in the
    // whole search, so that a shard climbs as the whole search does.
    std::uint64_t seed(const Spot &spot) const
    {
        Spot whole = spot;
        whole.order = whole_sets[spot.order];
        return (rank_of(whole) * kMaxClimbs) ^ (run_seed * 0x9E3779B97F4A7C15ULL);
    }

    bool out_of_time()
    {
        if (board.stopping() || board.seconds() >= seconds)
            cut.store(true);
        return cut.load();
    }
};

// A random start for a spot's further climbs: five pairs of free letters, drawn from the
// spot's own seed so that the search is the same for any threads and shards.
Plugboard random_start(const Plugboard &given, std::uint32_t fixed, std::uint64_t seed)
{
    constexpr int kPairs = 5;
    std::mt19937_64 random(seed);
    Plugboard plugs = given;
    for (int k = 0; k < kPairs; ++k) {
        const auto a = static_cast<std::size_t>(random() % kLetterCount);
        const auto b = static_cast<std::size_t>(random() % kLetterCount);
        if (a == b || plugs[a] != a || plugs[b] != b || ((fixed >> a) & 1U) != 0 ||
            ((fixed >> b) & 1U) != 0)
            continue;
        plugs[a] = static_cast<std::uint8_t>(b);
        plugs[b] = static_cast<std::uint8_t>(a);
    }
    return plugs;
}

// A spot's climbs (see climb_spot) on its rows, already laid out.
FirstStepScores climb_rows(LetterClimber &climber, Plugboard &plugs, std::uint32_t fixed,
                           std::uint64_t &trials, std::int64_t floor, int climbs,
                           std::uint64_t seed)
{
    const Plugboard given = plugs;
    FirstStepScores scores;
    scores.coincidence = climber.climb_coincidence(plugs, fixed, trials);
    for (int k = 1; k < climbs; ++k) {
        Plugboard other = random_start(given, fixed, seed + static_cast<unsigned>(k));
        const std::int64_t coincidence = climber.climb_coincidence(other, fixed, trials);
        if (coincidence > scores.coincidence) {
            scores.coincidence = coincidence;
            plugs = other;
        }
    }
    if (scores.coincidence >= floor)
        scores.letters = climber.climb(plugs, fixed, trials);
    return scores;
}

// A spot's first-step scores: its plugboard climbed by the index of coincidence (with
// `climbs` above one, also from random starts seeded by `seed`, the best by the index kept),
// then, unless that scores below `floor`, by the letters' log-probabilities (whose score
// ranks the spot). Keeping the best of several climbs by the letters instead lifted wrong
// spots past true ones in small searches. Climbing by the index first ranks the true spot far
// better (measured by the benchmark's leading measure: at 150 letters the true spot survived in 55%
// of challenges, against 25% climbing by the letters alone); the floor spares most spots the second
// climb.
FirstStepScores climb_spot(const Rotors &rotors, const wartime::Settings &s, LetterClimber &climber,
                           Plugboard &plugs, std::uint32_t fixed, std::uint64_t &trials,
                           std::int64_t floor, int climbs, std::uint64_t seed)
{
    rotors.each_row({s.rings[1], s.rings[2], s.rings[3]}, {s.start[1], s.start[2], s.start[3]},
                    climber.length(),
                    [&climber](std::size_t i, const Row &row) { climber.set_row(i, row.data()); });
    return climb_rows(climber, plugs, fixed, trials, floor, climbs, seed);
}

// One unit: a wheel order and left offset, every middle and right offset and right ring of
// the pass.
void search_unit(FirstStep &step, std::uint32_t unit, LetterClimber &climber,
                 std::priority_queue<Candidate, std::vector<Candidate>, Worse> &heap, bool first)
{
    const int each = step.shape.offsets_each;
    const std::uint32_t order = unit / static_cast<std::uint32_t>(each);
    const auto left = static_cast<std::uint8_t>(unit % static_cast<std::uint32_t>(each));
    const std::size_t keep = step.keep;
    std::uint64_t trials = 0;
    for (int middle = 0; middle < each && (first || !step.out_of_time()); ++middle) {
        first = false;
        for (int right = 0; right < each; ++right) {
            for (const int ring : step.rings) {
                Spot spot{
                    order,
                    {left, static_cast<std::uint8_t>(middle), static_cast<std::uint8_t>(right)},
                    static_cast<std::uint8_t>(ring)};
                if (each == 1) {
                    for (std::size_t i = 0; i < 3; ++i)
                        spot.offsets[i] = static_cast<std::uint8_t>(
                            wrap((*step.shape.search.start)[i] - (*step.shape.search.rings)[i]));
                }
                const wartime::Settings s = step.shape.settings(step.orders[order], spot);
                Candidate c{0, s.plugboard, spot};
                const FirstStepScores scores =
                    climb_spot(step.rotors[order], s, climber, c.plugs, step.fixed, trials,
                               step.floor, step.climbs, step.seed(spot));
                if (scores.letters == INT64_MIN)
                    continue;
                c.score = scores.letters;
                if (heap.size() < keep) {
                    heap.push(c);
                } else if (better(c, heap.top())) {
                    heap.pop();
                    heap.push(c);
                }
            }
        }
    }
    step.board.add_trials(trials);
}

// The share of a pass's spots whose plugboard is climbed on by the letters: those whose
// climb by the index scores highest (the leading measure lost no true spot at 150 letters
// with the best quarter kept).
constexpr double kLettersShare = 0.25;

// The index's score that the best kLettersShare of the pass's spots reach, from a sample of
// them. None for a pass too small for the sample to pay.
std::int64_t coincidence_floor(FirstStep &step, unsigned threads, std::uint64_t seed)
{
    constexpr std::size_t kSample = 1000;
    if (step.spots_each * step.units.size() < 50 * kSample)
        return INT64_MIN;
    std::vector<std::int64_t> scores(kSample);
    run_threads(threads, [&](unsigned thread) {
        LetterClimber climber(step.cipher, step.model);
        std::uint64_t trials = 0;
        for (std::size_t k = thread; k < kSample; k += threads) {
            std::mt19937_64 random(seed + k);  // each spot its own: the same for any threads
            const std::uint32_t unit = step.units[random() % step.units.size()];
            const auto each = static_cast<std::uint32_t>(step.shape.offsets_each);
            const Spot spot{unit / each,
                            {static_cast<std::uint8_t>(unit % each),
                             static_cast<std::uint8_t>(random() % kLetterCount),
                             static_cast<std::uint8_t>(random() % kLetterCount)},
                            static_cast<std::uint8_t>(step.rings[random() % step.rings.size()])};
            const wartime::Settings s = step.shape.settings(step.orders[spot.order], spot);
            Plugboard plugs = s.plugboard;
            scores[k] = climb_spot(step.rotors[spot.order], s, climber, plugs, step.fixed, trials,
                                   INT64_MAX, step.climbs, step.seed(spot))
                            .coincidence;
        }
        step.board.add_trials(trials);
    });
    std::sort(scores.begin(), scores.end(), std::greater<>());
    return scores[static_cast<std::size_t>(kLettersShare * static_cast<double>(kSample))];
}

// Step 1 of a pass: at every spot the plugboard climbed by the index of coincidence, and
// the best quarter's by the letters' log-probabilities (without plugs they tell nothing on
// a short message); the best `keep` by the letters, best first.
std::vector<Candidate> first_step(FirstStep &step, unsigned threads)
{
    std::vector<std::vector<Candidate>> kept(threads);
    std::atomic<std::size_t> next{0};
    run_threads(threads, [&](unsigned thread) {
        LetterClimber climber(step.cipher, step.model);
        std::priority_queue<Candidate, std::vector<Candidate>, Worse> heap;
        // Each thread's first unit of the first pass is begun even when time is up, so a
        // result always exists.
        bool first = step.must_begin;
        for (std::size_t u = next++; u < step.units.size(); u = next++) {
            if (!first && step.out_of_time())
                break;
            search_unit(step, step.units[u], climber, heap, first);
            first = false;
            step.board.unit_done(static_cast<double>(step.spots_each));
        }
        for (; !heap.empty(); heap.pop())
            kept[thread].push_back(heap.top());
    });
    std::vector<Candidate> all;
    for (const auto &k : kept)
        all.insert(all.end(), k.begin(), k.end());
    std::sort(all.begin(), all.end(), better);
    if (all.size() > step.keep)
        all.resize(step.keep);
    return all;
}

std::uint32_t fixed_letters(const WartimeBreakSettings &search)
{
    std::uint32_t mask = 0;
    for (int c = 0; search.plugs && c < kLetterCount; ++c) {
        if ((*search.plugs)[static_cast<std::size_t>(c)] != c)
            mask |= 1U << c;
    }
    return mask;
}

// A plugboard climbed afresh from the plugs given: by bigrams, then quadgrams.
PlugClimber::Outcome fresh_climb(const PlugClimber &climber, const std::uint8_t *tables,
                                 const Plugboard &given, std::uint32_t fixed,
                                 std::mt19937_64 &random)
{
    PlugClimber::Outcome fresh{no_plugs(), 0, 0};
    for (std::size_t l = 0; l < kLetterCount; ++l) {
        if (((fixed >> l) & 1U) != 0)
            fresh.plugs[l] = given[l];
    }
    climber.climb_stage(tables, fresh.plugs, fixed, PlugScore::Bigrams, random, fresh.trials);
    fresh.score =
        climber.climb_stage(tables, fresh.plugs, fixed, PlugScore::Quadgrams, random, fresh.trials);
    return fresh;
}

struct Climbed {
    wartime::Settings settings;
    std::int64_t score = 0;
};

// The middle and right rings turned with their start positions (unless either is given), so
// that their offsets stay and only the turnovers move, scored with the plugs held; the best.
Climbed best_rings(const Climbed &from, const Rotors &rotors, const PlugClimber &climber,
                   std::vector<std::uint8_t> &tables, bool turn, std::uint64_t &trials)
{
    Climbed best = from;
    const int turns = turn ? kLetterCount : 1;
    // A key found after the left wheel moved in the text reads only from there: its left and
    // middle offsets are one more than the key's own. So the offsets one less are tried too,
    // the middle ring deciding where the left wheel moves.
    for (int back = 0; back < (turn ? 2 : 1); ++back) {
        for (int middle = 0; middle < turns; ++middle) {
            for (int right = 0; right < turns; ++right) {
                wartime::Settings s = from.settings;
                s.start[1] = wrap(from.settings.start[1] - back);
                s.rings[2] = wrap(from.settings.rings[2] + middle);
                s.rings[3] = wrap(from.settings.rings[3] + right);
                s.start[2] = wrap(from.settings.start[2] + middle - back);
                s.start[3] = wrap(from.settings.start[3] + right);
                fill_tables(rotors, s, tables);
                const std::int64_t score =
                    climber.score(tables.data(), s.plugboard, PlugScore::Quadgrams);
                if (score > best.score)
                    best = Climbed{s, score};
            }
        }
        trials += static_cast<std::uint64_t>(turns * turns);
    }
    return best;
}

// The rings searched (unless given) with the plugs found, the plugboard climbed again on the
// best and improved; then, the plugboard being nearer the key's, the rings once more.
Climbed refine_rings(const Climbed &from, const Rotors &rotors, const PlugClimber &climber,
                     std::vector<std::uint8_t> &tables, std::uint32_t fixed, bool turn,
                     int restarts, std::mt19937_64 &random, std::uint64_t &trials)
{
    Climbed best = best_rings(from, rotors, climber, tables, turn, trials);
    fill_tables(rotors, best.settings, tables);
    PlugClimber::Outcome outcome{best.settings.plugboard, best.score, 0};
    outcome.score = climber.climb_stage(tables.data(), outcome.plugs, fixed, PlugScore::Quadgrams,
                                        random, outcome.trials);
    outcome = climber.improve(tables.data(), outcome, fixed, random, kRounds);
    // The first step's letter statistics can lead the plugboard astray on a short text:
    // climbs begun afresh by bigrams, then quadgrams, may find what it missed.
    for (int restart = 0; restart < restarts; ++restart) {
        PlugClimber::Outcome fresh =
            fresh_climb(climber, tables.data(), from.settings.plugboard, fixed, random);
        fresh = climber.improve(tables.data(), fresh, fixed, random, kRounds);
        outcome.trials += fresh.trials;
        if (fresh.score > outcome.score) {
            outcome.plugs = fresh.plugs;
            outcome.score = fresh.score;
        }
    }
    trials += outcome.trials;
    best.settings.plugboard = outcome.plugs;
    best.score = outcome.score;
    if (turn) {
        const Climbed again = best_rings(best, rotors, climber, tables, turn, trials);
        if (again.score > best.score) {
            best = again;
            fill_tables(rotors, best.settings, tables);
            Plugboard plugs = best.settings.plugboard;
            best.score = climber.climb_stage(tables.data(), plugs, fixed, PlugScore::Quadgrams,
                                             random, trials);
            best.settings.plugboard = plugs;
        }
    }
    return best;
}

// Step 2 on one survivor: its plugboard climbed on by quadgrams, and afresh; the better.
Climbed climb_survivor(const Candidate &survivor, wartime::Settings s, const Rotors &rotors,
                       const PlugClimber &climber, std::vector<std::uint8_t> &tables,
                       std::uint32_t fixed, std::mt19937_64 &random, std::uint64_t &trials)
{
    fill_tables(rotors, s, tables);
    PlugClimber::Outcome outcome{survivor.plugs, 0, 0};
    outcome.score = climber.climb_stage(tables.data(), outcome.plugs, fixed, PlugScore::Quadgrams,
                                        random, outcome.trials);
    const PlugClimber::Outcome fresh =
        fresh_climb(climber, tables.data(), s.plugboard, fixed, random);
    trials += outcome.trials + fresh.trials;
    s.plugboard = fresh.score > outcome.score ? fresh.plugs : outcome.plugs;
    return Climbed{s, std::max(fresh.score, outcome.score)};
}

// The first step reads at most 200 letters: enough to rank the spots, and its time grows
// with the letters; the later steps read them all.
std::vector<std::uint8_t> first_step_letters(const std::vector<std::uint8_t> &cipher)
{
    constexpr std::size_t kFirstStepLetters = 200;
    return {cipher.begin(), cipher.begin() + static_cast<std::ptrdiff_t>(
                                                 std::min(cipher.size(), kFirstStepLetters))};
}

// The machines a search's settings leave open (on the M4 the Greek wheel's offset is fixed
// only by both its ring and start).
WheelChoice wheel_choice(const WartimeBreakSettings &settings)
{
    std::optional<int> greek_offset;
    if (settings.greek_ring && settings.greek_start)
        greek_offset = wrap(*settings.greek_start - *settings.greek_ring);
    return WheelChoice{settings.model,           settings.wheels, settings.reflector,
                       settings.every_reflector, settings.greek,  greek_offset};
}

// The machines of the shard and its units of the first step (machine × left offset), the
// units numbered as in the whole search for the shard to choose them, then renumbered into
// the machines kept: a shard lays out the wheels' tables of its own machines only.
struct ShardPart {
    Orders sets;
    std::vector<std::uint32_t> units;
    std::vector<std::uint32_t> whole_sets;  // each machine's number in the whole search
};

ShardPart shard_part(const Orders &every, const Shape &shape, const Shard &shard)
{
    ShardPart part;
    const auto each = static_cast<std::size_t>(shape.offsets_each);
    for (std::size_t set = 0; set < every.size(); ++set) {
        bool held = false;
        for (std::size_t left = 0; left < each; ++left) {
            if (shard.holds(set * each + left)) {
                part.units.push_back(static_cast<std::uint32_t>(part.sets.size() * each + left));
                held = true;
            }
        }
        if (held) {
            part.sets.push_back(every[set]);
            part.whole_sets.push_back(static_cast<std::uint32_t>(set));
        }
    }
    return part;
}

}  // namespace

std::vector<std::array<Wheel, 3>> wheel_orders(wartime::Model model)
{
    const int count = model == wartime::Model::I ? 5 : 8;
    std::vector<std::array<Wheel, 3>> orders;
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            for (int c = 0; c < count; ++c) {
                if (a != b && b != c && a != c)
                    orders.push_back(
                        {static_cast<Wheel>(a), static_cast<Wheel>(b), static_cast<Wheel>(c)});
            }
        }
    }
    return orders;
}

std::vector<WheelSet> wheel_sets(const WheelChoice &choice)
{
    std::vector<std::array<Wheel, 3>> orders = wheel_orders(choice.model);
    if (choice.wheels)
        orders = {*choice.wheels};
    std::vector<Turnaround> turnarounds;
    if (choice.model != wartime::Model::M4) {
        turnarounds.push_back(Turnaround{choice.reflector, Wheel::Beta, 0});
    } else {
        std::vector<wartime::Reflector> reflectors{choice.reflector};
        if (choice.every_reflector)
            reflectors = {wartime::Reflector::ThinB, wartime::Reflector::ThinC};
        std::vector<Wheel> greeks{Wheel::Beta, Wheel::Gamma};
        if (choice.greek)
            greeks = {*choice.greek};
        for (const wartime::Reflector reflector : reflectors) {
            for (const Wheel greek : greeks) {
                for (int offset = 0; offset < kLetterCount; ++offset) {
                    if (!choice.greek_offset || *choice.greek_offset == offset)
                        turnarounds.push_back(Turnaround{reflector, greek, offset});
                }
            }
        }
    }
    std::vector<WheelSet> sets;
    for (const Turnaround &t : turnarounds) {
        for (const auto &order : orders)
            sets.push_back(WheelSet{order, t});
    }
    return sets;
}

std::array<std::uint8_t, 26> turnaround_wiring(wartime::Model model, const Turnaround &turnaround)
{
    const char *reflector = wartime::wiring(turnaround.reflector);
    const char *greek = wartime::wiring(turnaround.greek);
    const int s = turnaround.greek_offset;
    std::array<std::uint8_t, 26> out{};
    for (int x = 0; x < kLetterCount; ++x) {
        if (model != wartime::Model::M4) {
            out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(reflector[x] - 'A');
            continue;
        }
        // Into the Greek wheel at its offset, the thin reflector, and back out of the wheel.
        const int in = wrap(greek[wrap(x + s)] - 'A' - s);
        const int turned = reflector[in] - 'A';
        int back = 0;
        while (wrap(greek[wrap(back + s)] - 'A' - s) != turned)
            ++back;
        out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(back);
    }
    return out;
}

Turnaround turnaround_of(const wartime::Settings &settings)
{
    return Turnaround{settings.reflector, settings.wheels[wartime::kThin],
                      settings.model == wartime::Model::M4
                          ? wrap(settings.start[wartime::kThin] - settings.rings[wartime::kThin])
                          : 0};
}

std::vector<std::uint8_t> wartime_tables(const wartime::Settings &settings, std::size_t length)
{
    const Rotors rotors(WheelSet{{settings.wheels[1], settings.wheels[2], settings.wheels[3]},
                                 turnaround_of(settings)},
                        settings.model);
    std::vector<std::uint8_t> tables(length * kLetterCount);
    fill_tables(rotors, settings, tables);
    return tables;
}

int first_step_climbs(const WartimeBreakSettings &settings)
{
    if (settings.climbs > 0)
        return std::min(settings.climbs, kMaxClimbs);
    const Shape shape(settings);
    const std::size_t sets = wheel_sets(wheel_choice(settings)).size();
    const auto spots =
        static_cast<double>(shape.spots(sets * static_cast<std::size_t>(shape.offsets_each), 0));
    return std::clamp(static_cast<int>(kClimbSpots / std::max(1.0, spots)), 1, kMaxClimbs);
}

std::vector<int> first_pass_rings(int phases)
{
    return ring_passes(std::clamp(phases, 1, kLetterCount)).front();
}

FirstStepScores first_step_scores(const std::vector<std::uint8_t> &cipher,
                                  const FirstStepSpot &spot, wartime::Reflector reflector,
                                  const LanguageModel &model)
{
    const std::vector<std::uint8_t> head = first_step_letters(cipher);
    WartimeBreakSettings search;
    search.reflector = reflector;
    const WheelSet set{spot.wheels, Turnaround{reflector, Wheel::Beta, 0}};
    const Rotors rotors(set, wartime::Model::I);
    const Spot place{0,
                     {static_cast<std::uint8_t>(spot.offsets[0]),
                      static_cast<std::uint8_t>(spot.offsets[1]),
                      static_cast<std::uint8_t>(spot.offsets[2])},
                     static_cast<std::uint8_t>(spot.right_ring)};
    const wartime::Settings s = Shape(search).settings(set, place);
    LetterClimber climber(head, model);
    Plugboard plugs = s.plugboard;
    std::uint64_t trials = 0;
    return climb_spot(rotors, s, climber, plugs, 0, trials, INT64_MIN, 1, 0);
}

FirstStepScores first_step_scores_of_key(const std::vector<std::uint8_t> &cipher,
                                         const wartime::Settings &key, const LanguageModel &model,
                                         int climbs, std::uint64_t seed)
{
    const std::vector<std::uint8_t> head = first_step_letters(cipher);
    wartime::Settings unplugged = key;
    unplugged.plugboard = no_plugs();
    const std::vector<std::uint8_t> tables = wartime_tables(unplugged, head.size());
    LetterClimber climber(head, model);
    for (std::size_t i = 0; i < head.size(); ++i)
        climber.set_row(i, tables.data() + i * kLetterCount);
    Plugboard plugs = no_plugs();
    std::uint64_t trials = 0;
    return climb_rows(climber, plugs, 0, trials, INT64_MIN, climbs, seed);
}

namespace {

// A quadgram score a letter (thousandths of a base-10 log) that German text reaches and the
// best plugboard of a wrong key does not (measured on 150 and 250 letters: German -6,400 at
// worst, -5,000 typically; wrong keys climbed -6,700 at best): later passes are not needed.
constexpr std::int64_t kReadable = -6000;

}  // namespace

bool reads_as_language(const std::vector<std::uint8_t> &letters, const LanguageModel &model)
{
    if (letters.size() <= 3)
        return false;
    const std::int64_t bar = kReadable * static_cast<std::int64_t>(letters.size() - 3);
    if (&model != &mixed_language_model())
        return ngram_score(letters, model) >= bar;
    // Every language's tables at once give each quadgram its highest among them, which lifts
    // a wrong key's best past the bar: the plaintext must read so under its own language's.
    return ngram_score(letters, language_model(closest_language(letters.data(), letters.size()))) >=
           bar;
}

namespace {

// The progress counts spots of the first step; a survivor's climb costs about as much as 8
// of them, a refinement as 400.
constexpr double kClimbWork = 8;
constexpr double kRefineWork = 400;

// Steps 2 and 3 on one pass's survivors, offering what they find to the board.
struct LaterSteps {
    const std::vector<std::uint8_t> &cipher;
    const WartimeBreakSettings &settings;
    const Orders &orders;
    const std::vector<Rotors> &rotors;
    const Shape &shape;
    const PlugClimber &climber;
    std::uint32_t fixed;
    SearchBoard<wartime::Settings> &board;
    unsigned threads;
    std::uint64_t seed;

    void offer(const Climbed &c, std::size_t order, std::vector<std::uint8_t> &tables,
               std::vector<std::uint8_t> &out, const Rotors &r)
    {
        fill_tables(r, c.settings, tables);
        climber.decrypt(tables.data(), c.settings.plugboard, out.data());
        board.offer(c.settings, c.score, order, capitals_of(out.data(), out.size()));
    }

    // `order`: where this pass's offers begin in the board's order of ties.
    void run(const std::vector<Candidate> &kept, std::size_t pass, std::size_t order)
    {
        std::vector<std::optional<Climbed>> climbed(kept.size());
        // Step 2: the plugboard of each survivor climbed on.
        run_threads(threads, [&](unsigned thread) {
            std::mt19937_64 random =
                thread_random(seed, thread + threads * static_cast<unsigned>(2 * pass));
            std::vector<std::uint8_t> out(cipher.size());
            std::vector<std::uint8_t> tables(cipher.size() * kLetterCount);
            // The first survivor is climbed even when time is up, so a result always exists.
            for (std::size_t k = thread; k < kept.size() && (k == 0 || !board.stopping());
                 k += threads) {
                const Rotors &r = rotors[kept[k].spot.order];
                std::uint64_t trials = 0;
                climbed[k] = climb_survivor(
                    kept[k], shape.settings(orders[kept[k].spot.order], kept[k].spot), r, climber,
                    tables, fixed, random, trials);
                board.add_trials(trials);
                offer(*climbed[k], order + k, tables, out, r);
                board.unit_done(kClimbWork);
            }
        });
        // Step 3: the rings of the best climbed.
        std::vector<std::size_t> ranked;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (climbed[k])
                ranked.push_back(k);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
            return climbed[a]->score > climbed[b]->score;
        });
        const std::size_t refined = std::min(settings.refine, ranked.size());
        run_threads(threads, [&](unsigned thread) {
            std::mt19937_64 random =
                thread_random(seed, thread + threads * static_cast<unsigned>(2 * pass + 1));
            std::vector<std::uint8_t> out(cipher.size());
            std::vector<std::uint8_t> tables(cipher.size() * kLetterCount);
            for (std::size_t r = thread; r < refined && !board.stopping(); r += threads) {
                std::uint64_t trials = 0;
                const Rotors &wheels = rotors[kept[ranked[r]].spot.order];
                const Climbed better_rings = refine_rings(
                    *climbed[ranked[r]], wheels, climber, tables, fixed,
                    !settings.rings && !settings.start, settings.restarts, random, trials);
                board.add_trials(trials);
                offer(better_rings, order + kept.size() + r, tables, out, wheels);
                board.unit_done(kRefineWork);
            }
        });
    }
};

}  // namespace

SearchResult<wartime::Settings> break_wartime(const std::vector<std::uint8_t> &cipher,
                                              const WartimeBreakSettings &given,
                                              const LanguageModel &model, const SearchRun &run)
{
    // A shard refines its share of the candidates, so that the shards of a search together
    // cost what the whole does (their survivors, too, are a share of the spots).
    WartimeBreakSettings settings = given;
    const auto shards = static_cast<std::size_t>(std::max(1, run.shard.count));
    settings.refine = std::max<std::size_t>(1, (given.refine + shards - 1) / shards);
    const Shape shape(settings);
    const ShardPart part = shard_part(wheel_sets(wheel_choice(settings)), shape, run.shard);
    const Orders &orders = part.sets;
    std::vector<Rotors> rotors;
    for (const auto &set : orders)
        rotors.emplace_back(set, settings.model);
    const unsigned threads = std::max(1U, run.threads);
    const std::vector<std::uint32_t> &units = part.units;
    // As many survivors as suit the pass's size: a small search keeps fewer.
    auto keep_of = [&](std::size_t pass) {
        return std::max<std::size_t>(
            1, std::min(settings.keep,
                        std::max(settings.refine, shape.spots(units.size(), pass) / 150)));
    };
    double work = 0;
    for (std::size_t pass = 0; pass < shape.passes.size(); ++pass)
        work += static_cast<double>(shape.spots(units.size(), pass)) +
                kClimbWork * static_cast<double>(keep_of(pass)) +
                kRefineWork * static_cast<double>(settings.refine);
    SearchBoard<wartime::Settings> board(run, static_cast<std::size_t>(work));
    const PlugClimber climber(model, cipher);
    const std::uint32_t fixed = fixed_letters(settings);
    const std::vector<std::uint8_t> head = first_step_letters(cipher);
    // The later steps take half a minute or so on 20,000 survivors: a tenth of the time is
    // kept for them.
    FirstStep step{
        head,  model,           orders, rotors, shape, fixed, units, board, 0.9 * run.seconds,
        false, shape.passes[0], 1,      true,   1};
    step.climbs = first_step_climbs(settings);
    step.whole_sets = part.whole_sets;
    step.run_seed = run.seed;
    LaterSteps later{cipher,  settings, orders, rotors,  shape,
                     climber, fixed,    board,  threads, run.seed};
    const auto readable = [&] {
        const auto best = board.best();
        return best.found && reads_as_language(letters_of(best.plaintext), model);
    };
    // Pass after pass of right rings, until one reads as the language or the time is up.
    bool passes_done = true;
    std::size_t order = 0;
    for (std::size_t pass = 0; pass < shape.passes.size(); ++pass) {
        if (pass > 0 && (readable() || step.out_of_time())) {
            passes_done = readable();
            break;
        }
        step.rings = shape.passes[pass];
        step.keep = keep_of(pass);
        step.must_begin = pass == 0;
        step.spots_each = shape.spots(1, pass);
        step.floor = coincidence_floor(step, threads, run.seed + pass * 7919);
        const std::vector<Candidate> kept =
            units.empty() ? std::vector<Candidate>{} : first_step(step, threads);
        later.run(kept, pass, order);
        order += kept.size() + settings.refine;
        if (step.cut.load())
            passes_done = false;
    }
    const auto best = board.best();
    return SearchResult<wartime::Settings>{best.key,        best.plaintext,
                                           best.score,      board.trials(),
                                           board.seconds(), !board.stopped() && passes_done,
                                           best.found};
}

}  // namespace cipherdesk::analysis
