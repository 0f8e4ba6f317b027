// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/wartime_break.h"

#include "analysis/statistics.h"

#include <queue>

#include <algorithm>

namespace cipherdesk::analysis {

namespace {

using wartime::Wheel;

constexpr std::uint32_t kPositions = 26 * 26 * 26;
constexpr int kRounds = 60;  // improvement rounds on each refined candidate

// A first-step survivor: its index of coincidence (as sum n(n-1)), wheel order and position.
struct Candidate {
    std::int64_t coincidence = 0;  // after the plugboard's climb by it
    Plugboard plugs{};
    std::uint32_t order = 0;     // into the search's wheel orders
    std::uint32_t position = 0;  // 0 to 26^3 - 1: the searched letters, left wheel highest
};

bool better(const Candidate &a, const Candidate &b)
{
    if (a.coincidence != b.coincidence)
        return a.coincidence > b.coincidence;
    return a.order != b.order ? a.order < b.order : a.position < b.position;
}

struct Worse {
    bool operator()(const Candidate &a, const Candidate &b) const { return better(a, b); }
};

int add(int a, int b)
{
    return (a + b) % 26;
}

// The settings of a wheel order at a searched position: the start positions (rings A A A,
// or the rings given), or with a start given the rings.
wartime::Settings settings_at(const WartimeBreakSettings &search,
                              const std::array<Wheel, 3> &wheels, std::uint32_t position)
{
    wartime::Settings out;
    out.model = search.model;
    out.wheels = {Wheel::Beta, wheels[0], wheels[1], wheels[2]};
    out.reflector = search.reflector;
    out.plugboard = search.plugs ? *search.plugs : no_plugs();
    const std::array<int, 3> letters{static_cast<int>(position / 676),
                                     static_cast<int>(position / 26 % 26),
                                     static_cast<int>(position % 26)};
    const std::array<int, 3> rings =
        search.rings ? *search.rings : (search.start ? letters : std::array<int, 3>{});
    const std::array<int, 3> start = search.start ? *search.start : letters;
    for (std::size_t i = 0; i < 3; ++i) {
        out.rings[i + 1] = rings[i];
        out.start[i + 1] = start[i];
    }
    return out;
}

std::uint32_t positions(const WartimeBreakSettings &search)
{
    return search.start && search.rings ? 1 : kPositions;
}

QString letters_text(const std::uint8_t *letters, std::size_t count)
{
    QString text(static_cast<qsizetype>(count), Qt::Uninitialized);
    for (std::size_t i = 0; i < count; ++i)
        text.data()[i] = QChar(static_cast<char16_t>(u'A' + letters[i]));
    return text;
}

using Orders = std::vector<std::array<Wheel, 3>>;

// Step 1: at every position of every wheel order, the plugboard climbed by the index of
// coincidence (without plugs the index tells nothing on a short message); the best `keep`.
std::vector<Candidate> first_step(const std::vector<std::uint8_t> &cipher, const Orders &orders,
                                  const WartimeBreakSettings &search, const PlugClimber &climber,
                                  std::uint32_t fixed, const SearchRun &run,
                                  SearchBoard<wartime::Settings> &board)
{
    const unsigned threads = std::max(1U, run.threads);
    std::vector<std::vector<Candidate>> kept(threads);
    run_threads(threads, [&](unsigned thread) {
        std::mt19937_64 random = thread_random(run.seed, thread + 2 * threads);
        std::priority_queue<Candidate, std::vector<Candidate>, Worse> heap;
        for (std::size_t o = thread; o < orders.size(); o += threads) {
            const std::uint32_t count = positions(search);
            for (std::uint32_t p = 0; p < count && (p == 0 || !board.stopping()); ++p) {
                const wartime::Settings s = settings_at(search, orders[o], p);
                const auto tables = wartime_tables(s, cipher.size());
                Candidate c{0, s.plugboard, static_cast<std::uint32_t>(o), p};
                std::uint64_t trials = 0;
                c.coincidence = climber.climb_stage(tables.data(), c.plugs, fixed,
                                                    PlugScore::Coincidence, random, trials);
                board.add_trials(trials);
                if (heap.size() < search.keep) {
                    heap.push(c);
                } else if (better(c, heap.top())) {
                    heap.pop();
                    heap.push(c);
                }
                if (p % 676 == 675)
                    board.unit_done(676.0 / count);
            }
            if (board.stopping())
                break;
        }
        for (; !heap.empty(); heap.pop())
            kept[thread].push_back(heap.top());
    });
    std::vector<Candidate> all;
    for (const auto &k : kept)
        all.insert(all.end(), k.begin(), k.end());
    std::sort(all.begin(), all.end(), better);
    if (all.size() > search.keep)
        all.resize(search.keep);
    return all;
}

std::uint32_t fixed_letters(const WartimeBreakSettings &search)
{
    std::uint32_t mask = 0;
    for (int c = 0; search.plugs && c < 26; ++c) {
        if ((*search.plugs)[static_cast<std::size_t>(c)] != c)
            mask |= 1U << c;
    }
    return mask;
}

struct Climbed {
    wartime::Settings settings;
    std::int64_t score = 0;
};

// The middle and right rings turned with their start positions (unless either is given),
// scored with the plugs found; the plugboard climbed again and improved on the best.
Climbed refine_rings(const Climbed &from, const PlugClimber &climber,
                     const std::vector<std::uint8_t> &cipher, const LanguageModel &model,
                     std::uint32_t fixed, bool turn, std::mt19937_64 &random, std::uint64_t &trials)
{
    std::vector<std::uint8_t> out(cipher.size());
    Climbed best = from;
    const int turns = turn ? 26 : 1;
    for (int middle = 0; middle < turns; ++middle) {
        for (int right = 0; right < turns; ++right) {
            wartime::Settings s = from.settings;
            s.rings[2] = add(from.settings.rings[2], middle);
            s.rings[3] = add(from.settings.rings[3], right);
            s.start[2] = add(from.settings.start[2], middle);
            s.start[3] = add(from.settings.start[3], right);
            wartime::Machine machine(s);
            machine.encipher_letters(cipher.data(), out.data(), cipher.size());
            const std::int64_t score = ngram_score(out.data(), out.size(), model);
            if (score > best.score)
                best = Climbed{s, score};
        }
    }
    trials += static_cast<std::uint64_t>(turns * turns);
    const auto tables = wartime_tables(best.settings, cipher.size());
    PlugClimber::Outcome outcome{best.settings.plugboard, best.score, 0};
    outcome.score = climber.climb_stage(tables.data(), outcome.plugs, fixed, PlugScore::Quadgrams,
                                        random, outcome.trials);
    outcome = climber.improve(tables.data(), outcome, fixed, random, kRounds);
    trials += outcome.trials;
    best.settings.plugboard = outcome.plugs;
    best.score = outcome.score;
    return best;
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

std::vector<std::uint8_t> wartime_tables(const wartime::Settings &settings, std::size_t length)
{
    wartime::Settings bare = settings;
    bare.plugboard = wartime::unplugged();
    wartime::Machine machine(bare);
    std::vector<std::uint8_t> in(length);
    std::vector<std::uint8_t> out(length);
    std::vector<std::uint8_t> tables(length * 26);
    for (std::uint8_t letter = 0; letter < 26; ++letter) {
        std::fill(in.begin(), in.end(), letter);
        machine.set_windows(bare.start);
        machine.encipher_letters(in.data(), out.data(), length);
        for (std::size_t i = 0; i < length; ++i)
            tables[i * 26 + letter] = out[i];
    }
    return tables;
}

SearchResult<wartime::Settings> break_wartime(const std::vector<std::uint8_t> &cipher,
                                              const WartimeBreakSettings &settings,
                                              const LanguageModel &model, const SearchRun &run)
{
    Orders orders;
    const Orders every = wheel_orders(settings.model);
    for (std::size_t i = 0; i < every.size(); ++i) {
        if ((!settings.wheels || *settings.wheels == every[i]) && run.shard.holds(i))
            orders.push_back(every[i]);
    }
    const unsigned threads = std::max(1U, run.threads);
    const std::size_t refine = settings.refine;
    SearchBoard<wartime::Settings> board(run, orders.size() + settings.keep + refine);
    const PlugClimber climber(model, cipher);
    const std::uint32_t fixed = fixed_letters(settings);
    const std::vector<Candidate> kept =
        first_step(cipher, orders, settings, climber, fixed, run, board);
    std::vector<Climbed> climbed(kept.size());
    auto offer = [&](const Climbed &c, std::size_t order, std::vector<std::uint8_t> &out) {
        const auto tables = wartime_tables(c.settings, cipher.size());
        climber.decrypt(tables.data(), c.settings.plugboard, out.data());
        board.offer(c.settings, c.score, order, letters_text(out.data(), out.size()));
    };
    // Step 2: the plugboard of each survivor climbed on by quadgrams.
    run_threads(threads, [&](unsigned thread) {
        std::mt19937_64 random = thread_random(run.seed, thread);
        std::vector<std::uint8_t> out(cipher.size());
        // The first survivor is climbed even when time is up, so a result always exists.
        for (std::size_t k = thread; k < kept.size() && (k == 0 || !board.stopping());
             k += threads) {
            wartime::Settings s = settings_at(settings, orders[kept[k].order], kept[k].position);
            const auto tables = wartime_tables(s, cipher.size());
            PlugClimber::Outcome outcome{kept[k].plugs, 0, 0};
            outcome.score = climber.climb_stage(tables.data(), outcome.plugs, fixed,
                                                PlugScore::Quadgrams, random, outcome.trials);
            s.plugboard = outcome.plugs;
            climbed[k] = Climbed{s, outcome.score};
            board.add_trials(outcome.trials);
            offer(climbed[k], k, out);
            board.unit_done();
        }
    });
    // Step 3: the rings of the best.
    std::vector<std::size_t> ranked;
    for (std::size_t k = 0; k < kept.size(); ++k)
        ranked.push_back(k);
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
        return climbed[a].score > climbed[b].score;
    });
    const std::size_t refined = std::min(refine, ranked.size());
    run_threads(threads, [&](unsigned thread) {
        std::mt19937_64 random = thread_random(run.seed, thread + threads);
        std::vector<std::uint8_t> out(cipher.size());
        for (std::size_t r = thread; r < refined && !board.stopping(); r += threads) {
            std::uint64_t trials = 0;
            const Climbed better_rings =
                refine_rings(climbed[ranked[r]], climber, cipher, model, fixed,
                             !settings.rings && !settings.start, random, trials);
            board.add_trials(trials);
            offer(better_rings, kept.size() + r, out);
            board.unit_done();
        }
    });
    const auto best = board.best();
    return SearchResult<wartime::Settings>{best.key,       best.plaintext,  best.score,
                                           board.trials(), board.seconds(), !board.stopped(),
                                           best.found};
}

}  // namespace cipherdesk::analysis
