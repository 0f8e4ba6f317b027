// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hill-climbing a rotor machine's plugboard once its rotors are fixed. The machine's
// permutation without plugs at each of the text's positions is laid out beforehand (26
// bytes a position), so a trial plugboard costs two lookups and two plug swaps a letter;
// the decryption is scored by the index of coincidence first, then by quadgrams.

#include "analysis/language.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace cipherdesk::analysis {

using Plugboard = std::array<std::uint8_t, 26>;  // each letter's partner, itself if unplugged

Plugboard no_plugs();
// The pairs of a plugboard, each written "AV", in order of their first letter.
std::vector<std::array<char, 2>> plug_pairs(const Plugboard &plugs);

enum class PlugScore { Coincidence, Bigrams, Quadgrams };

class PlugClimber {
public:
    // The ciphertext's letters (0 to 25); both must outlive the climber.
    PlugClimber(const LanguageModel &model, const std::vector<std::uint8_t> &cipher);

    // tables: the machine's permutation without plugs at each position, 26 bytes each.
    std::int64_t score(const std::uint8_t *tables, const Plugboard &plugs, PlugScore how) const;
    // The decryption's letters.
    void decrypt(const std::uint8_t *tables, const Plugboard &plugs, std::uint8_t *out) const;

    struct Outcome {
        Plugboard plugs{};
        std::int64_t score = 0;  // by quadgrams
        std::uint64_t trials = 0;
    };
    // Climbs from `start` by the index of coincidence, then by quadgrams, changing no letter
    // in `fixed` (bit n: letter n). Deterministic for a given generator state.
    Outcome climb(const std::uint8_t *tables, const Plugboard &start, std::uint32_t fixed,
                  std::mt19937_64 &random) const;
    // Iterated local search: `rounds` times, a few random plug changes away from the best
    // plugboard and a quadgram climb from there, kept if it scores higher.
    Outcome improve(const std::uint8_t *tables, Outcome from, std::uint32_t fixed,
                    std::mt19937_64 &random, int rounds) const;
    // One stage: first-improvement sweeps over every pair of letters until none helps.
    std::int64_t climb_stage(const std::uint8_t *tables, Plugboard &plugs, std::uint32_t fixed,
                             PlugScore how, std::mt19937_64 &random, std::uint64_t &trials) const;

private:
    const LanguageModel &model_;
    const std::vector<std::uint8_t> &cipher_;
};

}  // namespace cipherdesk::analysis
