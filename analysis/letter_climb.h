// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wartime breaker's first step: a plugboard hill-climbed by its decryption's letters'
// log-probabilities in the language, at one place of the wheels. It runs millions of times
// a search, so it keeps the machine's permutations in a layout of its own and rescores a
// trial change of plugs from what the change touches only.

#include "analysis/language.h"
#include "analysis/plugboard_climb.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace cipherdesk::analysis {

class LetterClimber {
public:
    // `cipher`: the ciphertext's letters (0 to 25), at most 255 (its counts are kept in
    // bytes); it must outlive the climber.
    LetterClimber(const std::vector<std::uint8_t> &cipher, const LanguageModel &model);

    // Lays out the machine's permutation without plugs at `position` (26 letters): what
    // each letter entering the wheels there comes back as. Every position is set before a
    // climb.
    void set_row(std::size_t position, const std::uint8_t *row)
    {
        std::uint8_t *out = layout_.data() + base_[position];
        const std::uint32_t stride = stride_[position];
        for (std::size_t x = 0; x < kLetters; ++x)
            out[x * stride] = row[x];
    }

    // The ciphertext's length: the positions to set.
    std::size_t length() const { return base_.size(); }

    // First-improvement sweeps over every pair of letters in a fixed order until none
    // helps, changing no letter in `fixed` (bit n: letter n), by the decryption's letters'
    // log-probabilities; the score reached.
    std::int64_t climb(Plugboard &plugs, std::uint32_t fixed, std::uint64_t &trials);
    // The same by the index of coincidence: the score reached is the sum of the squares of
    // the decryption's letter counts (the plugboard's second pass cannot change it).
    std::int64_t climb_coincidence(Plugboard &plugs, std::uint32_t fixed, std::uint64_t &trials);

    // The letters' score of the decryption with `plugs`, from the whole of it.
    std::int64_t whole_score(const Plugboard &plugs) const;

    // Called with every plugboard the climb tries and the score it gave it (for checking
    // the shortcuts; nothing is called when empty).
    std::function<void(const Plugboard &, std::int64_t)> on_trial;

private:
    void sweeps(Plugboard &plugs, std::uint32_t fixed, std::uint64_t &trials);
    bool try_pair(Plugboard &plugs, int a, int b, int pa, int pb, std::uint64_t &trials);
    bool accept(Plugboard &plugs, const Plugboard &candidate, std::uint32_t mask);
    void apply(const Plugboard &candidate, std::uint32_t mask, std::int64_t score);
    std::int64_t trial(const Plugboard &candidate, std::uint32_t mask,
                       std::array<std::int16_t, kLetters> &logs) const;
    std::int64_t coincidence_trial(const Plugboard &candidate, std::uint32_t mask) const;
    void settle(const Plugboard &plugs);

    // The letters the wheels give back at the positions of ciphertext letter c, when
    // letter x enters them there: one byte a position.
    const std::uint8_t *column(std::size_t c, std::size_t x) const
    {
        return layout_.data() + std::size_t{from_[c]} * kLetters +
               x * std::size_t{from_[c + 1] - from_[c]};
    }

    // The counts of each letter in each column, 32 to a column for the vector unit (built
    // when a climb by the index begins).
    static constexpr std::size_t kLanes = 32;
    const std::uint8_t *counts(std::size_t c, std::size_t x) const
    {
        return histograms_.data() + (c * kLetters + x) * kLanes;
    }
    void count_columns();

    const std::array<std::int16_t, kLetters> logs_;
    std::vector<std::uint8_t> histograms_;
    std::array<std::int16_t, kLanes> lane_counts_{};  // the middle letters' counts
    std::array<std::uint32_t, kLetters + 1> from_{};  // where each ciphertext letter's begin
    std::vector<std::uint32_t> base_;                 // each position's place in the layout
    std::vector<std::uint32_t> stride_;
    std::vector<std::uint8_t> layout_;  // by ciphertext letter, then entering letter

    // The plugboard held and what its trials start from.
    bool by_coincidence_ = false;
    Plugboard plugs_{};
    std::array<std::int16_t, kLetters> plain_logs_{};  // each middle letter's, through plugs_
    std::int64_t sum_ = 0;
    std::array<std::int64_t, kLetters> by_cipher_{};      // the score by ciphertext letter
    std::array<std::int32_t, kLetters> middle_counts_{};  // by the letter between the passes
    std::array<std::array<std::int32_t, kLetters>, kLetters> pairs_{};  // middle, cipher
};

}  // namespace cipherdesk::analysis
