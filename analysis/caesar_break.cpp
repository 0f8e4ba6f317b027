// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/caesar_break.h"

#include "analysis/statistics.h"
#include "ciphers/caesar.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace cipherdesk::analysis {

std::vector<CaesarCandidate> rank_caesar_keys(const QString &ciphertext, const LanguageModel &model)
{
    // caesar_decrypt moves every letter, A to Z or not, to base + (c - base - key) mod 26,
    // so the letters of each key's decryption are key 0's moved back by the key: one
    // decryption serves all 26.
    const Letters unshifted = letters_of(caesar_decrypt(ciphertext, 0));
    const LetterCounts counts = count_letters(unshifted);
    Letters letters(unshifted.size());
    std::vector<CaesarCandidate> candidates(26);
    for (int key = 0; key < 26; ++key) {
        std::array<std::uint8_t, 26> back{};
        LetterCounts shifted{};
        for (int letter = 0; letter < 26; ++letter) {
            back[std::size_t(letter)] = static_cast<std::uint8_t>((letter + 26 - key) % 26);
            shifted[back[std::size_t(letter)]] = counts[std::size_t(letter)];
        }
        for (std::size_t i = 0; i < unshifted.size(); ++i)
            letters[i] = back[unshifted[i]];
        CaesarCandidate &candidate = candidates[std::size_t(key)];
        candidate.key = key;
        candidate.score = ngram_score(letters, model);
        candidate.chi_squared = chi_squared(shifted, model);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const CaesarCandidate &a, const CaesarCandidate &b) {
                  return std::make_tuple(-a.score, a.chi_squared, a.key) <
                         std::make_tuple(-b.score, b.chi_squared, b.key);
              });
    return candidates;
}

std::vector<CaesarCandidate> break_caesar(const QString &ciphertext, const LanguageModel &model)
{
    std::vector<CaesarCandidate> candidates = rank_caesar_keys(ciphertext, model);
    for (CaesarCandidate &candidate : candidates)
        candidate.text = caesar_decrypt(ciphertext, candidate.key);
    return candidates;
}

}  // namespace cipherdesk::analysis
