// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breaking the Caesar shift: every key 0 to 25 tried with the program's own decryption
// (caesar_decrypt), each result scored against a language.

#include "analysis/language.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace cipherdesk::analysis {

struct CaesarCandidate {
    int key = 0;
    std::int64_t score = 0;  // ngram_score of the decryption
    double chi_squared = 0;  // of its letters against the language
    QString text;            // the decryption
};

// The 26 keys, best first: highest n-gram score, then lowest chi-squared, then smallest key.
// A text without letters gives every key the same score, so key 0 comes first.
std::vector<CaesarCandidate> break_caesar(const QString &ciphertext, const LanguageModel &model);

// The same 26 keys, scores and order without the decryptions (every `text` empty), for
// long texts that must be ranked quickly.
std::vector<CaesarCandidate> rank_caesar_keys(const QString &ciphertext,
                                              const LanguageModel &model);

}  // namespace cipherdesk::analysis
