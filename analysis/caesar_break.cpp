// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/caesar_break.h"

#include "analysis/statistics.h"
#include "ciphers/caesar.h"

#include <algorithm>
#include <tuple>

namespace cipherdesk::analysis {

std::vector<CaesarCandidate> break_caesar(const QString &ciphertext, const LanguageModel &model)
{
    std::vector<CaesarCandidate> candidates;
    candidates.reserve(26);
    for (int key = 0; key < 26; ++key) {
        CaesarCandidate candidate;
        candidate.key = key;
        candidate.text = caesar_decrypt(ciphertext, key);
        const Letters letters = letters_of(candidate.text);
        candidate.score = ngram_score(letters, model);
        candidate.chi_squared = chi_squared(count_letters(letters), model);
        candidates.push_back(std::move(candidate));
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const CaesarCandidate &a, const CaesarCandidate &b) {
                  return std::make_tuple(-a.score, a.chi_squared, a.key) <
                         std::make_tuple(-b.score, b.chi_squared, b.key);
              });
    return candidates;
}

}  // namespace cipherdesk::analysis
