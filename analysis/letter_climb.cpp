// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/letter_climb.h"

#include <algorithm>

namespace cipherdesk::analysis {

namespace {

constexpr int kLetterCount = 26;

void set(Plugboard &plugs, int letter, int partner)
{
    plugs[static_cast<std::size_t>(letter)] = static_cast<std::uint8_t>(partner);
}

}  // namespace

// The layout groups the positions by their ciphertext letter and, within a group, by the
// letter entering the wheels: the letters a trial reads lie side by side.
LetterClimber::LetterClimber(const std::vector<std::uint8_t> &cipher, const LanguageModel &model)
    : logs_(model.letters), histograms_(kLetters * kLetters * kLanes), base_(cipher.size()),
      stride_(cipher.size()), layout_(cipher.size() * kLetters)
{
    for (const std::uint8_t l : cipher)
        ++from_[l + 1U];
    for (std::size_t l = 0; l < kLetters; ++l)
        from_[l + 1] += from_[l];
    std::array<std::uint32_t, kLetters> seen{};
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        const std::uint8_t c = cipher[i];
        base_[i] = from_[c] * static_cast<std::uint32_t>(kLetters) + seen[c]++;
        stride_[i] = from_[c + 1U] - from_[c];
    }
}

std::int64_t LetterClimber::climb(Plugboard &plugs, std::uint32_t fixed, std::uint64_t &trials)
{
    by_coincidence_ = false;
    settle(plugs);
    sweeps(plugs, fixed, trials);
    return sum_;
}

std::int64_t LetterClimber::climb_coincidence(Plugboard &plugs, std::uint32_t fixed,
                                              std::uint64_t &trials)
{
    by_coincidence_ = true;
    count_columns();
    settle(plugs);
    sum_ = 0;
    for (const std::int32_t n : middle_counts_)
        sum_ += std::int64_t{n} * n;
    sweeps(plugs, fixed, trials);
    return sum_;
}

void LetterClimber::count_columns()
{
    std::fill(histograms_.begin(), histograms_.end(), 0);
    for (std::size_t c = 0; c < kLetters; ++c) {
        for (std::size_t x = 0; x < kLetters; ++x) {
            const std::uint8_t *col = column(c, x);
            std::uint8_t *out = histograms_.data() + (c * kLetters + x) * kLanes;
            for (std::uint32_t k = 0; k < from_[c + 1] - from_[c]; ++k)
                ++out[col[k]];
        }
    }
}

void LetterClimber::sweeps(Plugboard &plugs, std::uint32_t fixed, std::uint64_t &trials)
{
    auto free = [&](int letter) { return ((fixed >> letter) & 1U) == 0; };
    for (bool improved = true; improved;) {
        improved = false;
        for (int a = 0; a < kLetterCount; ++a) {
            for (int b = a + 1; b < kLetterCount; ++b) {
                if (!free(a) || !free(b))
                    continue;
                const int pa = plugs[static_cast<std::size_t>(a)];
                const int pb = plugs[static_cast<std::size_t>(b)];
                if (!free(pa) || !free(pb))
                    continue;
                improved |= try_pair(plugs, a, b, pa, pb, trials);
            }
        }
    }
}

std::int64_t LetterClimber::whole_score(const Plugboard &plugs) const
{
    std::int64_t sum = 0;
    for (std::size_t c = 0; c < kLetters; ++c) {
        const std::uint8_t *col = column(c, plugs[c]);
        for (std::uint32_t k = 0; k < from_[c + 1] - from_[c]; ++k)
            sum += logs_[plugs[col[k]]];
    }
    return sum;
}

// Joins a and b (or parts them if joined); failing that, also joins their old partners.
bool LetterClimber::try_pair(Plugboard &plugs, int a, int b, int pa, int pb, std::uint64_t &trials)
{
    Plugboard candidate = plugs;
    const std::uint32_t mask = (1U << a) | (1U << b) | (1U << pa) | (1U << pb);
    set(candidate, pa, pa);
    set(candidate, pb, pb);
    if (pa == b) {
        set(candidate, a, a);
        set(candidate, b, b);
    } else {
        set(candidate, a, b);
        set(candidate, b, a);
    }
    ++trials;
    if (accept(plugs, candidate, mask))
        return true;
    if (pa == b || pa == a || pb == b)
        return false;
    set(candidate, pa, pb);
    set(candidate, pb, pa);
    ++trials;
    return accept(plugs, candidate, mask);
}

bool LetterClimber::accept(Plugboard &plugs, const Plugboard &candidate, std::uint32_t mask)
{
    std::array<std::int16_t, kLetters> logs{};
    const std::int64_t score =
        by_coincidence_ ? coincidence_trial(candidate, mask) : trial(candidate, mask, logs);
    if (on_trial)
        on_trial(candidate, score);
    if (score <= sum_)
        return false;
    apply(candidate, mask, score);
    if (by_coincidence_) {
        for (std::size_t m = 0; m < kLetters; ++m)
            plain_logs_[m] = logs_[candidate[m]];
    } else {
        plain_logs_ = logs;
    }
    plugs = candidate;
    return true;
}

// Holds `candidate` as the settled plugboard, updating only what its change touches: the
// positions enciphered from a changed letter, and the sums of those whose middle letter
// changed partner.
void LetterClimber::apply(const Plugboard &candidate, std::uint32_t mask, std::int64_t score)
{
    for (std::uint32_t rest = mask; rest != 0; rest &= rest - 1) {
        const auto m = static_cast<std::size_t>(__builtin_ctz(rest));
        const int change = logs_[candidate[m]] - logs_[plugs_[m]];
        for (std::size_t c = 0; change != 0 && c < kLetters; ++c) {
            if (((mask >> c) & 1U) == 0)
                by_cipher_[c] += std::int64_t{change} * pairs_[m][c];
        }
    }
    for (std::uint32_t rest = mask; rest != 0; rest &= rest - 1) {
        const auto c = static_cast<std::size_t>(__builtin_ctz(rest));
        const std::uint8_t *before = column(c, plugs_[c]);
        const std::uint8_t *after = column(c, candidate[c]);
        by_cipher_[c] = 0;
        for (std::uint32_t k = 0; k < from_[c + 1] - from_[c]; ++k) {
            --pairs_[before[k]][c];
            --middle_counts_[before[k]];
            ++pairs_[after[k]][c];
            ++middle_counts_[after[k]];
            by_cipher_[c] += logs_[candidate[after[k]]];
        }
    }
    plugs_ = candidate;
    sum_ = score;
    for (std::size_t m = 0; m < kLetters; ++m)
        lane_counts_[m] = static_cast<std::int16_t>(middle_counts_[m]);
}

// The score with `candidate`, which differs from the settled plugboard only on the letters
// of `mask`. A position whose ciphertext letter is not among them changes only if its middle
// letter is, and then to that letter's new partner: those move together, counted from the
// middle × ciphertext letter counts. `logs`: each middle letter's through the candidate.
std::int64_t LetterClimber::trial(const Plugboard &candidate, std::uint32_t mask,
                                  std::array<std::int16_t, kLetters> &logs) const
{
    logs = plain_logs_;
    for (std::uint32_t rest = mask; rest != 0; rest &= rest - 1) {
        const auto l = static_cast<std::size_t>(__builtin_ctz(rest));
        logs[l] = logs_[candidate[l]];
    }
    std::int64_t sum = sum_;
    for (std::uint32_t rest = mask; rest != 0; rest &= rest - 1) {
        const auto l = static_cast<std::size_t>(__builtin_ctz(rest));
        // The positions enciphered from l: their new letters summed, less their old.
        const std::uint8_t *col = column(l, candidate[l]);
        std::int64_t now = 0;
        for (std::uint32_t k = 0; k < from_[l + 1] - from_[l]; ++k)
            now += logs[col[k]];
        sum += now - by_cipher_[l];
        std::int32_t n = middle_counts_[l];
        for (std::uint32_t c = mask; c != 0; c &= c - 1)
            n -= pairs_[l][static_cast<std::size_t>(__builtin_ctz(c))];
        sum += std::int64_t{n} * (logs[l] - plain_logs_[l]);
    }
    return sum;
}

// The sum of the squares of the middle letters' counts with `candidate`: those of the
// positions enciphered from a changed letter move.
std::int64_t LetterClimber::coincidence_trial(const Plugboard &candidate, std::uint32_t mask) const
{
    // Whole columns' counts, 32 lanes at a time: no store waits for the one before.
    std::array<std::int16_t, kLanes> moved{};
    for (std::uint32_t rest = mask; rest != 0; rest &= rest - 1) {
        const auto c = static_cast<std::size_t>(__builtin_ctz(rest));
        const std::uint8_t *before = counts(c, plugs_[c]);
        const std::uint8_t *after = counts(c, candidate[c]);
        for (std::size_t m = 0; m < kLanes; ++m)
            moved[m] = static_cast<std::int16_t>(moved[m] + after[m] - before[m]);
    }
    // Products of 16-bit lanes summed in 32 bits: the vector unit's multiply-add.
    std::int32_t change = 0;
    for (std::size_t m = 0; m < kLanes; ++m) {
        const auto next = static_cast<std::int16_t>(2 * lane_counts_[m] + moved[m]);
        change += std::int32_t{moved[m]} * std::int32_t{next};
    }
    return sum_ + change;
}

// The decryption, its score and the middle × ciphertext letter counts, for the plugboard
// now held.
void LetterClimber::settle(const Plugboard &plugs)
{
    plugs_ = plugs;
    for (std::size_t m = 0; m < kLetters; ++m)
        plain_logs_[m] = logs_[plugs[m]];
    middle_counts_.fill(0);
    for (auto &row : pairs_)
        row.fill(0);
    sum_ = 0;
    by_cipher_.fill(0);
    for (std::size_t c = 0; c < kLetters; ++c) {
        const std::uint8_t *col = column(c, plugs[c]);
        for (std::uint32_t k = 0; k < from_[c + 1] - from_[c]; ++k) {
            by_cipher_[c] += plain_logs_[col[k]];
            ++middle_counts_[col[k]];
            ++pairs_[col[k]][c];
        }
        sum_ += by_cipher_[c];
    }
    for (std::size_t m = 0; m < kLetters; ++m)
        lane_counts_[m] = static_cast<std::int16_t>(middle_counts_[m]);
}

}  // namespace cipherdesk::analysis
