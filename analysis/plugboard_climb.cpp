// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/plugboard_climb.h"

#include <algorithm>
#include <numeric>

namespace cipherdesk::analysis {

namespace {

constexpr int kLetterCount = 26;

// Unplugs a letter and its partner.
void unplug(Plugboard &plugs, int letter)
{
    // Read before either entry is written. For an unplugged letter the partner is the letter
    // itself, and both writes change nothing.
    const int partner = plugs[static_cast<std::size_t>(letter)];
    plugs[static_cast<std::size_t>(partner)] = static_cast<std::uint8_t>(partner);
    plugs[static_cast<std::size_t>(letter)] = static_cast<std::uint8_t>(letter);
}

// Old partners are not released: they would still point at a or b, and the table would no longer
// be its own inverse. Callers unplug both letters first.
void connect(Plugboard &plugs, int a, int b)
{
    plugs[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(b);
    plugs[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(a);
}

}  // namespace

Plugboard no_plugs()
{
    Plugboard plugs{};
    std::iota(plugs.begin(), plugs.end(), std::uint8_t{0});
    return plugs;
}

std::vector<std::array<char, 2>> plug_pairs(const Plugboard &plugs)
{
    std::vector<std::array<char, 2>> pairs;
    for (int a = 0; a < kLetterCount; ++a) {
        const int b = plugs[static_cast<std::size_t>(a)];
        // A pair stands in the table twice, once from each end. Taking it only from its lower
        // letter lists it once and passes over unplugged letters, whose partner equals themselves.
        if (b > a)
            pairs.push_back({static_cast<char>('A' + a), static_cast<char>('A' + b)});
    }
    return pairs;
}

PlugClimber::PlugClimber(const LanguageModel &model, const std::vector<std::uint8_t> &cipher)
    : model_(model), cipher_(cipher)
{
}

void PlugClimber::decrypt(const std::uint8_t *tables, const Plugboard &plugs,
                          std::uint8_t *out) const
{
    const std::size_t n = cipher_.size();
    const std::uint8_t *c = cipher_.data();
    // Each letter passes the plugboard, row i of the tables, then the plugboard again. `out` needs
    // room for as many letters as the ciphertext has.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = plugs[tables[i * kLetterCount + plugs[c[i]]]];
}

std::int64_t PlugClimber::score(const std::uint8_t *tables, const Plugboard &plugs,
                                PlugScore how) const
{
    const std::size_t n = cipher_.size();
    const std::uint8_t *c = cipher_.data();
    if (how == PlugScore::Coincidence) {
        std::array<std::int32_t, kLetterCount> counts{};
        for (std::size_t i = 0; i < n; ++i)
            ++counts[plugs[tables[i * kLetterCount + plugs[c[i]]]]];
        std::int64_t sum = 0;
        // Counts the ordered pairs of equal letters: counts of 3 and 1 give 6 + 0. The index's
        // division by n(n - 1) is left out, as it is the same for every plugboard on one
        // ciphertext.
        for (const std::int32_t count : counts)
            sum += std::int64_t{count} * (count - 1);
        return sum;
    }
    if (how == PlugScore::Bigrams) {
        const std::int16_t *bigrams = model_.bigrams.data();
        std::int64_t sum = 0;
        std::uint32_t previous = plugs[tables[plugs[c[0]]]];
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint32_t letter = plugs[tables[i * kLetterCount + plugs[c[i]]]];
            sum += bigrams[previous * 26 + letter];
            previous = letter;
        }
        return sum;
    }
    // Without a whole quadgram every plugboard scores 0, so a climb by quadgrams accepts no
    // change.
    if (n < 4)
        return 0;
    const std::int16_t *quads = model_.quadgrams.data();
    auto at = [&](std::size_t i) -> std::uint32_t {
        return plugs[tables[i * kLetterCount + plugs[c[i]]]];
    };
    // Starts with three letters only; the loop's first step adds the fourth.
    std::uint32_t index = (at(0) * 26 + at(1)) * 26 + at(2);
    std::int64_t sum = 0;
    for (std::size_t i = 3; i < n; ++i) {
        // The remainder by 26^3 drops the oldest letter and the product makes room for the new
        // one. ABCD is 731; adding E gives 731 * 26 + 4 = 19010, the index of BCDE.
        index = (index % 17576) * 26 + at(i);
        sum += quads[index];
    }
    return sum;
}

std::int64_t PlugClimber::climb_stage(const std::uint8_t *tables, Plugboard &plugs,
                                      std::uint32_t fixed, PlugScore how, std::mt19937_64 &random,
                                      std::uint64_t &trials) const
{
    // The start's own score is the mark to beat, and it counts as a trial.
    std::int64_t best = score(tables, plugs, how);
    ++trials;
    std::array<int, kLetterCount> order{};
    std::iota(order.begin(), order.end(), 0);
    auto free = [&](int letter) { return ((fixed >> letter) & 1U) == 0; };
    auto try_plugs = [&](const Plugboard &candidate) {
        const std::int64_t s = score(tables, candidate, how);
        ++trials;
        // Ties are refused. Each accepted change therefore raises the score, no plugboard comes
        // back, and the sweeps must end.
        if (s <= best)
            return false;
        best = s;
        plugs = candidate;
        return true;
    };
    for (bool improved = true; improved;) {
        improved = false;
        // Only the order of the first letter is shuffled. b still runs upwards from a + 1, so a
        // sweep meets each pair once.
        std::shuffle(order.begin(), order.end(), random);
        for (const int a : order) {
            for (int b = a + 1; b < kLetterCount; ++b) {
                if (!free(a) || !free(b))
                    continue;
                // Copied afresh for each pair, because an accepted change has already altered
                // `plugs`.
                Plugboard candidate = plugs;
                // For two letters already joined, the only trial is to part them.
                if (plugs[static_cast<std::size_t>(a)] == b) {
                    unplug(candidate, a);
                    improved |= try_plugs(candidate);
                    continue;
                }
                const int pa = plugs[static_cast<std::size_t>(a)];
                const int pb = plugs[static_cast<std::size_t>(b)];
                // Joining a and b would unplug their present partners, so a fixed partner rules
                // the pair out as well.
                if (!free(pa) || !free(pb))
                    continue;
                unplug(candidate, a);
                // Both old plugs go before the new one is set. With A-C and B-D plugged, trying A
                // and B gives A-B and leaves C and D unplugged.
                unplug(candidate, b);
                connect(candidate, a, b);
                if (try_plugs(candidate)) {
                    improved = true;
                    continue;
                }
                // The two freed partners may belong together too.
                if (pa != a && pb != b) {
                    // The candidate still holds a joined to b, so this trial adds the second plug
                    // to the first: A-B and C-D in the example above.
                    connect(candidate, pa, pb);
                    improved |= try_plugs(candidate);
                }
            }
        }
    }
    return best;
}

PlugClimber::Outcome PlugClimber::climb(const std::uint8_t *tables, const Plugboard &start,
                                        std::uint32_t fixed, std::mt19937_64 &random) const
{
    Outcome outcome;
    outcome.plugs = start;
    // This stage's score is dropped, as it is on another scale than quadgrams; only its plugboard
    // and its trials carry over.
    climb_stage(tables, outcome.plugs, fixed, PlugScore::Coincidence, random, outcome.trials);
    outcome.score =
        climb_stage(tables, outcome.plugs, fixed, PlugScore::Quadgrams, random, outcome.trials);
    return outcome;
}

PlugClimber::Outcome PlugClimber::improve(const std::uint8_t *tables, Outcome from,
                                          std::uint32_t fixed, std::mt19937_64 &random,
                                          int rounds) const
{
    // `from` is this call's own copy and holds the best so far. Its score must come from
    // quadgrams, since it is compared with a quadgram climb's; with no rounds it is returned
    // unchanged.
    for (int round = 0; round < rounds; ++round) {
        Plugboard plugs = from.plugs;
        for (int change = 0; change < 3; ++change) {
            const auto a = static_cast<std::size_t>(random() % kLetterCount);
            const auto b = static_cast<std::size_t>(random() % kLetterCount);
            // A draw that hits one letter twice, or a fixed letter or partner, is not drawn again,
            // so a round makes three changes at most. Partners are looked up in `plugs` as the
            // earlier changes left it.
            if (a == b || ((fixed >> a) & 1U) != 0 || ((fixed >> b) & 1U) != 0 ||
                ((fixed >> plugs[a]) & 1U) != 0 || ((fixed >> plugs[b]) & 1U) != 0)
                continue;
            unplug(plugs, static_cast<int>(a));
            unplug(plugs, static_cast<int>(b));
            connect(plugs, static_cast<int>(a), static_cast<int>(b));
        }
        // Trials add up in `from` even for a round whose plugboard is then dropped.
        const std::int64_t s =
            climb_stage(tables, plugs, fixed, PlugScore::Quadgrams, random, from.trials);
        // A round that gains nothing leaves `from` alone, and the next one sets out from the same
        // best plugboard with new random changes.
        if (s > from.score) {
            from.score = s;
            from.plugs = plugs;
        }
    }
    return from;
}

}  // namespace cipherdesk::analysis
