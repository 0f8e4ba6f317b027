// SPDX-License-Identifier: GPL-3.0-or-later
// The bombe: every wheel position and movement tested against the crib's menu; what holds
// is a stop, with the plugs it implies and a quick score.
#include "analysis/crib.h"
#include "analysis/crib_internal.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"

#include <queue>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace cipherdesk::analysis {

namespace crib_detail {

using wartime::turnover_period;
using wartime::Wheel;

namespace {

constexpr std::size_t kStates = std::size_t{26} * 26 * 26;
constexpr std::uint8_t kUnknown = 0xFF;

// Floor division, for offsets before the crib too.
int floor_div(int value, int by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// ---- The bombe's tables --------------------------------------------------------------

// The unplugged machine's permutation at every position of the three wheels (rings A A A),
// 26 bytes each, position (left * 26 + middle) * 26 + right: the wheels' offsets.
std::vector<std::uint8_t> core_tables(const WheelSet &set, wartime::Model model)
{
    const std::array<Wheel, 3> &wheels = set.wheels;
    // Each wheel's 26 offsets laid out both ways: y = wiring(x + offset) - offset.
    using Shifted = std::array<std::array<std::uint8_t, kAlphabet>, kAlphabet>;
    std::array<Shifted, 3> forward{};
    std::array<Shifted, 3> backward{};
    for (std::size_t w = 0; w < 3; ++w) {
        const char *wires = wartime::wiring(wheels[w]);
        for (int s = 0; s < kAlphabet; ++s) {
            for (int x = 0; x < kAlphabet; ++x) {
                const int y = wrap(wires[wrap(x + s)] - 'A' - s);
                forward[w][static_cast<std::size_t>(s)][static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(y);
                backward[w][static_cast<std::size_t>(s)][static_cast<std::size_t>(y)] =
                    static_cast<std::uint8_t>(x);
            }
        }
    }
    const std::array<std::uint8_t, kAlphabet> turn = turnaround_wiring(model, set.turnaround);
    std::vector<std::uint8_t> tables(kStates * kAlphabet);
    std::uint8_t *out = tables.data();
    for (std::size_t l = 0; l < kAlphabet; ++l) {
        for (std::size_t m = 0; m < kAlphabet; ++m) {
            // The reflector seen through the left and middle wheels at these offsets.
            std::array<std::uint8_t, kAlphabet> inner{};
            for (std::size_t x = 0; x < kAlphabet; ++x) {
                const int y = turn[forward[0][l][forward[1][m][x]]];
                inner[x] = backward[1][m][backward[0][l][static_cast<std::size_t>(y)]];
            }
            for (std::size_t r = 0; r < kAlphabet; ++r) {
                for (std::size_t x = 0; x < kAlphabet; ++x)
                    *out++ = backward[2][r][inner[forward[2][r][x]]];
            }
        }
    }
    return tables;
}

// The middle wheel's offset `o` letters after the crib's first letter, when the right wheel
// steps it at crib offsets k, k + period, ... (and k - period, ... before the crib): the
// period is 26 letters, or 13 for a right wheel with two notches.
int middle_at(int middle, int k, int o, int period)
{
    return wrap(middle + floor_div(o - k, period) - floor_div(-k, period));
}

using Variant = Movement;

// A menu laid out for the bombe's inner loop.
struct CompiledMenu {
    int position = 0;
    int length = 0;
    std::uint8_t centre = 0;
    std::array<std::vector<Link>, kAlphabet> links;
    std::uint32_t nodes = 0;  // bit n: letter n is in the menu
    std::vector<int> loop;    // the centre's shortest loop
    // The movements for a right wheel with one notch and for one with two.
    std::array<std::vector<Variant>, 2> variants;
    // The same movements grouped by where they put the wheels at the loop's letters: a
    // group's members agree on every hypothesis that comes back around the loop.
    std::array<std::vector<std::vector<std::size_t>>, 2> loop_groups;

    std::size_t period_index(Wheel right) const
    {
        return turnover_period(right) == kAlphabet ? 0 : 1;
    }
    const std::vector<Variant> &variants_for(Wheel right) const
    {
        return variants[period_index(right)];
    }
};

// The movements grouped by the wheels' moves at the loop's crib offsets, in the order of
// each group's first member.
std::vector<std::vector<std::size_t>> loop_groups(const std::vector<Variant> &variants,
                                                  const std::vector<int> &loop)
{
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::vector<std::uint8_t>> keys;
    for (std::size_t v = 0; v < variants.size(); ++v) {
        std::vector<std::uint8_t> key;
        for (const int o : loop) {
            key.push_back(variants[v].left[static_cast<std::size_t>(o)]);
            key.push_back(variants[v].middle[static_cast<std::size_t>(o)]);
        }
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) {
            keys.push_back(std::move(key));
            groups.push_back({v});
        } else {
            groups[static_cast<std::size_t>(found - keys.begin())].push_back(v);
        }
    }
    return groups;
}

CompiledMenu compile(const Menu &menu)
{
    CompiledMenu out;
    out.position = menu.position;
    out.length = static_cast<int>(menu.edges.size());
    out.centre = menu.centre;
    out.links = links_of(menu.edges);
    out.loop = menu.centre_loop;
    for (const std::uint8_t letter : menu.letters)
        out.nodes |= 1U << letter;
    out.variants = {movements(out.length, kAlphabet), movements(out.length, kAlphabet / 2)};
    for (std::size_t i = 0; i < out.variants.size(); ++i)
        out.loop_groups[i] = loop_groups(out.variants[i], out.loop);
    return out;
}

// Follows the plug `centre`-`hypothesis` through the menu: every edge's permutation takes
// a letter's partner to its other letter's partner, and a plug holds both ways. False on a
// contradiction; `plugs` holds the partners found (kUnknown elsewhere).
bool propagate(const CompiledMenu &menu, const std::uint8_t *const *perms, std::uint8_t hypothesis,
               std::uint8_t *plugs)
{
    std::memset(plugs, kUnknown, kAlphabet);
    // Each letter is pushed once at most, when its partner is found.
    std::array<std::uint8_t, std::size_t{kAlphabet}> stack{};
    int top = 0;
    auto set = [&](std::uint8_t a, std::uint8_t b) {
        if (plugs[a] == b)
            return true;
        if (plugs[a] != kUnknown || plugs[b] != kUnknown)
            return false;
        plugs[a] = b;
        plugs[b] = a;
        if ((menu.nodes >> a) & 1U)
            stack[static_cast<std::size_t>(top++)] = a;
        if (b != a && ((menu.nodes >> b) & 1U))
            stack[static_cast<std::size_t>(top++)] = b;
        return true;
    };
    set(menu.centre, hypothesis);
    while (top > 0) {
        const std::uint8_t x = stack[static_cast<std::size_t>(--top)];
        const std::uint8_t partner = plugs[x];
        for (const Link &link : menu.links[x]) {
            if (!set(link.other, perms[link.edge][partner]))
                return false;
        }
    }
    return true;
}

}  // namespace

// Every way the wheels can move inside the crib, from the right wheel's notches alone: its
// ring is unknown, so it steps the middle wheel at crib offsets k, k + period, ... for any k
// from 1 to the period (26 letters, 13 with two notches; a k at or past the crib's end is no
// step inside it, one hypothesis for all). Then the double step at each offset d = 1 to
// length - 1: the middle wheel reaches its notch by one of those steps (at d - 1, or at the
// crib's first letter) and moves again at d with the left one. It does that once at most: its
// next notch is 13 or more of its steps away. So min(length, period) + length - 1
// hypotheses, however many times the middle wheel moves under the crib.
std::vector<Movement> movements(int length, int period)
{
    std::vector<Movement> out;
    const auto size = static_cast<std::size_t>(length);
    for (int k = 1; k <= std::min(length, period); ++k) {
        Movement v{k < length ? k : -1, -1, {}, std::vector<std::uint8_t>(size, 0)};
        for (int i = 0; i < length; ++i)
            v.middle.push_back(static_cast<std::uint8_t>(middle_at(0, k, i, period)));
        out.push_back(std::move(v));
    }
    for (int d = 1; d < length; ++d) {
        Movement v{d > 1 ? d - 1 : d, d, {}, {}};
        for (int i = 0; i < length; ++i) {
            const int after = i >= d ? 1 : 0;
            v.middle.push_back(static_cast<std::uint8_t>(middle_at(0, d - 1, i, period) + after));
            v.left.push_back(static_cast<std::uint8_t>(after));
        }
        out.push_back(std::move(v));
    }
    return out;
}

// The left and middle wheels' offsets `o` letters after the crib's first letter, as the stop
// has them. Without a step inside the crib, the middle wheel's next step is put halfway
// between the crib's end and the right wheel's next full turn.
std::pair<int, int> wheels_at(const BombeStop &stop, int length, int o)
{
    const int period = turnover_period(stop.wheels[2]);
    if (stop.left_step < 0) {
        const int k = stop.middle_step >= 0 ? stop.middle_step : (length + period + 1) / 2;
        return {stop.core[0], middle_at(stop.core[1], k, o, period)};
    }
    const int after = o >= stop.left_step ? 1 : 0;
    return {wrap(stop.core[0] + after),
            wrap(middle_at(stop.core[1], stop.left_step - 1, o, period) + after)};
}

namespace {

// A stop's quick score: the whole text deciphered on the bombe's tables with the plugs
// found (the other letters taken as unplugged).
std::int64_t quick_score(const std::vector<std::uint8_t> &cipher, const std::uint8_t *tables,
                         const BombeStop &stop, int length, const LanguageModel &language,
                         std::vector<std::uint8_t> &out)
{
    Plugboard plugs = stop.partners;
    for (int c = 0; c < kAlphabet; ++c) {
        if (((stop.known >> c) & 1U) == 0)
            plugs[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    }
    const int n = static_cast<int>(cipher.size());
    for (int j = 0; j < n; ++j) {
        const int o = j - stop.position;
        const auto [left, middle] = wheels_at(stop, length, o);
        const int state = (left * kAlphabet + middle) * kAlphabet + wrap(stop.core[2] + o);
        out[static_cast<std::size_t>(j)] =
            plugs[tables[static_cast<std::size_t>(state) * kAlphabet +
                         plugs[cipher[static_cast<std::size_t>(j)]]]];
    }
    return ngram_score(out.data(), cipher.size(), language);
}

// Stops ranked: higher quick score first, then the order they were found in a full run.
struct Ranked {
    BombeStop stop;
    std::uint64_t order = 0;
};

bool ranks_before(const Ranked &a, const Ranked &b)
{
    if (a.stop.quick_score != b.stop.quick_score)
        return a.stop.quick_score > b.stop.quick_score;
    return a.order < b.order;
}

struct RankedWorse {
    bool operator()(const Ranked &a, const Ranked &b) const { return ranks_before(a, b); }
};
using StopHeap = std::priority_queue<Ranked, std::vector<Ranked>, RankedWorse>;

void keep_stop(StopHeap &heap, Ranked ranked, std::size_t keep)
{
    if (heap.size() < keep) {
        heap.push(std::move(ranked));
    } else if (keep > 0 && ranks_before(ranked, heap.top())) {
        heap.pop();
        heap.push(std::move(ranked));
    }
}

// What the bombe's threads share.
struct Bombe {
    const std::vector<std::uint8_t> &cipher;
    const std::vector<CompiledMenu> &menus;
    const std::vector<WheelSet> &orders;
    const CribSettings &settings;
    const LanguageModel &language;
    SearchBoard<wartime::Settings> &board;
    std::atomic<std::uint64_t> stops{0};
    std::atomic<std::uint64_t> tests{0};
};

// A consistent hypothesis, made a stop with its plugs and quick score.
BombeStop make_stop(const Bombe &bombe, std::size_t order, const CompiledMenu &menu,
                    const std::uint8_t *tables, const std::array<int, 4> &at,
                    const std::array<std::uint8_t, kAlphabet> &plugs, std::uint8_t hypothesis,
                    std::vector<std::uint8_t> &out)
{
    BombeStop stop;
    const WheelSet &set = bombe.orders[order];
    stop.wheels = set.wheels;
    stop.reflector = set.turnaround.reflector;
    stop.greek = set.turnaround.greek;
    stop.greek_offset = set.turnaround.greek_offset;
    stop.position = menu.position;
    stop.core = {at[0], at[1], at[2]};
    const Variant &variant = menu.variants_for(stop.wheels[2])[static_cast<std::size_t>(at[3])];
    stop.middle_step = variant.middle_step;
    stop.left_step = variant.left_step;
    stop.centre = menu.centre;
    stop.hypothesis = hypothesis;
    for (int c = 0; c < kAlphabet; ++c) {
        const std::uint8_t p = plugs[static_cast<std::size_t>(c)];
        stop.partners[static_cast<std::size_t>(c)] =
            p == kUnknown ? static_cast<std::uint8_t>(c) : p;
        if (p != kUnknown)
            stop.known |= 1U << c;
    }
    stop.quick_score = quick_score(bombe.cipher, tables, stop, menu.length, bombe.language, out);
    return stop;
}

// The order a stop is found in by a full run: wheel order, place, wheel positions, middle
// step, hypothesis.
std::uint64_t sequence_of(std::size_t order, std::size_t places, std::size_t place,
                          const std::array<int, 4> &at, int hypothesis)
{
    const int index = (at[0] * kAlphabet + at[1]) * kAlphabet + at[2];
    const auto state = static_cast<std::uint64_t>(index);
    constexpr std::uint64_t kVariants = 1024;  // more than any crib's
    return (((order * places + place) * kStates + state) * kVariants +
            static_cast<std::uint64_t>(at[3])) *
               kAlphabet +
           static_cast<std::uint64_t>(hypothesis);
}

// The bombe's position under test: the wheels' offsets at the crib's first letter and their
// movement inside the crib.
struct Position {
    const std::uint8_t *tables = nullptr;
    int left = 0;
    int middle = 0;
    int right = 0;
    const Variant *variant = nullptr;

    const std::uint8_t *perm(int offset) const
    {
        const auto i = static_cast<std::size_t>(offset);
        const int l = (left + variant->left[i]) % kAlphabet;
        const int m = (middle + variant->middle[i]) % kAlphabet;
        const int r = (right + offset) % kAlphabet;
        return tables + static_cast<std::size_t>((l * kAlphabet + m) * kAlphabet + r) * kAlphabet;
    }
};

// The hypotheses that hold at one position, each made a stop and kept.
struct PositionTest {
    Bombe &bombe;
    StopHeap &heap;
    std::vector<std::uint8_t> &out;
    std::vector<const std::uint8_t *> perms;
    std::array<const std::uint8_t *, kAlphabet> loop{};
    std::array<std::uint8_t, kAlphabet> plugs{};

    // The movements of `group` at the wheels' offsets of `at`: the centre's loop is tested
    // once for them all (they agree on it), and each hypothesis that comes back around it is
    // followed through the whole menu under each movement.
    void run(std::size_t order, std::size_t place, Position at,
             const std::vector<std::size_t> &group, const std::vector<Variant> &variants)
    {
        const CompiledMenu &menu = bombe.menus[place];
        at.variant = &variants[group.front()];
        const std::size_t loop_length = std::min(menu.loop.size(), loop.size());
        for (std::size_t j = 0; j < loop_length; ++j)
            loop[j] = at.perm(menu.loop[j]);
        std::array<std::uint8_t, kAlphabet> held{};
        std::size_t holding = 0;
        for (int h = 0; h < kAlphabet; ++h) {
            std::uint8_t x = static_cast<std::uint8_t>(h);
            for (std::size_t j = 0; j < loop_length; ++j)
                x = loop[j][x];
            if (x == h)
                held[holding++] = static_cast<std::uint8_t>(h);
        }
        for (std::size_t m = 0; m < group.size() && holding > 0; ++m) {
            at.variant = &variants[group[m]];
            perms.resize(static_cast<std::size_t>(menu.length));
            for (int i = 0; i < menu.length; ++i)
                perms[static_cast<std::size_t>(i)] = at.perm(i);
            for (std::size_t n = 0; n < holding; ++n)
                follow(order, place, at, static_cast<int>(group[m]), held[n]);
        }
    }

    void follow(std::size_t order, std::size_t place, const Position &at, int k,
                std::uint8_t hypothesis)
    {
        const CompiledMenu &menu = bombe.menus[place];
        if (!propagate(menu, perms.data(), hypothesis, plugs.data()))
            return;
        bombe.stops.fetch_add(1, std::memory_order_relaxed);
        const std::array<int, 4> where{at.left, at.middle, at.right, k};
        keep_stop(heap,
                  Ranked{make_stop(bombe, order, menu, at.tables, where, plugs, hypothesis, out),
                         sequence_of(order, bombe.menus.size(), place, where, hypothesis)},
                  bombe.settings.keep);
    }
};

// One thread's scan of one wheel order with the left wheel at `left`: every place, middle
// and right offset and middle step. Each hypothesis of the centre's plug must first come
// back around the centre's loop (three or four look-ups); the few that do are followed
// through the whole menu. Gives the number of position tests.
std::uint64_t scan_left(Bombe &bombe, std::size_t order, const std::uint8_t *tables, int left,
                        StopHeap &heap, std::vector<std::uint8_t> &out)
{
    PositionTest test{bombe, heap, out, {}, {}, {}};
    std::uint64_t tests = 0;
    // A long text has many places: the time and stop flag are looked at after each.
    for (std::size_t place = 0; place < bombe.menus.size() && !bombe.board.stopping(); ++place) {
        const CompiledMenu &menu = bombe.menus[place];
        const std::size_t period = menu.period_index(bombe.orders[order].wheels[2]);
        const std::vector<Variant> &variants = menu.variants[period];
        const std::vector<std::vector<std::size_t>> &groups = menu.loop_groups[period];
        Position at{tables, left, 0, 0, nullptr};
        for (at.middle = 0; at.middle < kAlphabet; ++at.middle) {
            for (at.right = 0; at.right < kAlphabet; ++at.right) {
                for (const std::vector<std::size_t> &group : groups)
                    test.run(order, place, at, group, variants);
                tests += variants.size();
            }
        }
    }
    return tests;
}

}  // namespace

// The machines searched: those the settings leave, this shard's.
std::vector<WheelSet> searched_orders(const CribSettings &settings, const Shard &shard)
{
    std::vector<WheelSet> orders;
    const auto every = wheel_sets(WheelChoice{settings.model,
                                              settings.wheels,
                                              settings.reflector,
                                              settings.every_reflector,
                                              settings.greek,
                                              {}});
    for (std::size_t i = 0; i < every.size(); ++i) {
        if (shard.holds(i))
            orders.push_back(every[i]);
    }
    return orders;
}

// Steps 1 to 3 on `board`: the places and menus into `result`, the kept stops best first.
void bombe_stage(const std::vector<std::uint8_t> &cipher, const std::vector<std::uint8_t> &crib,
                 const CribSettings &settings, const LanguageModel &language, const SearchRun &run,
                 SearchBoard<wartime::Settings> &board, CribResult &result)
{
    result.excluded = excluded_positions(crib, cipher);
    const std::vector<int> possible = possible_positions(crib, cipher);
    if (!settings.position)
        result.positions = possible;
    else if (std::binary_search(possible.begin(), possible.end(), *settings.position))
        result.positions = {*settings.position};
    std::vector<CompiledMenu> menus;
    for (const int p : result.positions) {
        result.menus.push_back(build_menu(crib, cipher, p));
        menus.push_back(compile(result.menus.back()));
    }
    const auto orders = searched_orders(settings, run.shard);
    Bombe bombe{cipher, menus, orders, settings, language, board};
    const unsigned threads = std::max(1U, run.threads);
    // Whole wheel orders to each thread when there are enough, so that each order's tables
    // are laid out once; else each order's 26 left-wheel offsets shared out.
    const std::size_t slices = orders.size() >= std::size_t{4} * threads ? 1 : kAlphabet;
    const std::size_t units = menus.empty() ? 0 : orders.size() * slices;
    std::vector<std::vector<Ranked>> kept(threads);
    run_threads(threads, [&](unsigned thread) {
        StopHeap heap;
        std::vector<std::uint8_t> tables;
        std::size_t tables_order = orders.size();
        std::vector<std::uint8_t> out(cipher.size());
        for (std::size_t unit = thread; unit < units && !board.stopping(); unit += threads) {
            const std::size_t order = unit / slices;
            if (order != tables_order) {
                tables = core_tables(orders[order], settings.model);
                tables_order = order;
            }
            for (int left = 0; left < kAlphabet && !board.stopping(); ++left) {
                if (slices == 1 || static_cast<std::size_t>(left) == unit % slices) {
                    const std::uint64_t tests =
                        scan_left(bombe, order, tables.data(), left, heap, out);
                    bombe.tests.fetch_add(tests, std::memory_order_relaxed);
                    board.add_trials(tests);
                    board.unit_done();
                }
            }
        }
        for (; !heap.empty(); heap.pop())
            kept[thread].push_back(heap.top());
    });
    std::vector<Ranked> all;
    for (auto &k : kept)
        all.insert(all.end(), k.begin(), k.end());
    std::sort(all.begin(), all.end(), ranks_before);
    if (all.size() > settings.keep)
        all.resize(settings.keep);
    for (Ranked &r : all)
        result.stops.push_back(std::move(r.stop));
    result.stop_count = bombe.stops.load();
    result.position_tests = bombe.tests.load();
}

}  // namespace crib_detail

CribResult run_bombe(const std::vector<std::uint8_t> &cipher, const std::vector<std::uint8_t> &crib,
                     const CribSettings &settings, const LanguageModel &model, const SearchRun &run)
{
    const std::size_t orders = crib_detail::searched_orders(settings, run.shard).size();
    SearchBoard<wartime::Settings> board(run, orders * crib_detail::kAlphabet);
    CribResult result;
    crib_detail::bombe_stage(cipher, crib, settings, model, run, board, result);
    result.best.trials = result.position_tests;
    result.best.seconds = board.seconds();
    result.best.complete = !board.stopped();
    return result;
}

}  // namespace cipherdesk::analysis
