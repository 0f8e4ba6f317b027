// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter statistics of a text and its score against a language. Everything works on the
// text's letters A to Z (either case) as integers 0 to 25; other characters are skipped.

#include "analysis/language.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cipherdesk::analysis {

using Letters = std::vector<std::uint8_t>;
using LetterCounts = std::array<std::uint64_t, 26>;

// The letters A to Z and a to z of a text, in order, as 0 to 25.
Letters letters_of(QStringView text);
// The other way: letters 0 to 25 as the capitals A to Z.
QString capitals_of(const std::uint8_t *letters, std::size_t count);
inline QString capitals_of(const Letters &letters)
{
    return capitals_of(letters.data(), letters.size());
}
LetterCounts count_letters(const Letters &letters);
std::uint64_t total(const LetterCounts &counts);

// The chance that two letters drawn from the text without replacement are the same:
// sum n(n-1) / N(N-1). Nothing for fewer than two letters.
std::optional<double> index_of_coincidence(const LetterCounts &counts);
// Shannon entropy of the letter distribution, in bits per letter (0 with no letters).
double entropy_bits(const LetterCounts &counts);
// Pearson's chi-squared of the counts against the language's letter shares:
// sum (observed - expected)^2 / expected. Lower is closer. 0 with no letters.
double chi_squared(const LetterCounts &counts, const LanguageModel &model);

struct NgramCount {
    QString ngram;  // upper case
    std::uint64_t count = 0;
};
// The `limit` most frequent n-grams of consecutive letters, most frequent first, equal
// counts in alphabetical order.
std::vector<NgramCount> top_ngrams(const Letters &letters, int n, std::size_t limit);

// The letters of UTF-8 text handed over in pieces (cut anywhere), counted as they come:
// each letter, each run of two and of three consecutive letters (as top_ngrams counts
// them), and the code points. Only the runs of three are counted letter by letter; the
// rest follows from them and the last two letters, so a long text is counted quickly.
class LetterTally {
public:
    LetterTally();
    void add_utf8(std::string_view piece);

    std::uint64_t letters() const { return letters_; }
    std::uint64_t code_points() const { return code_points_; }
    LetterCounts counts() const;
    // As top_ngrams on the text's letters, for n from 1 to 3.
    std::vector<NgramCount> top(int n, std::size_t limit) const;

private:
    std::vector<std::uint64_t> counts_of(int n) const;

    std::vector<std::uint64_t> trigrams_;  // 26^3 runs
    std::uint64_t letters_ = 0;
    std::uint64_t code_points_ = 0;
    unsigned last_ = 0;  // the last two letters, as a run of two
};

// The text's n-gram score: the sum of its quadgrams' log-probabilities, in thousandths of
// a base-10 logarithm (texts of fewer than four letters: their trigrams', bigrams' or
// letters'). Higher is more like the language. A plain loop over flat tables, for searches.
std::int64_t ngram_score(const std::uint8_t *letters, std::size_t count,
                         const LanguageModel &model);
inline std::int64_t ngram_score(const Letters &letters, const LanguageModel &model)
{
    return ngram_score(letters.data(), letters.size(), model);
}
// The score per n-gram scored, in base-10 logarithms (about -4.8 for English prose against
// the English tables, about -8.5 for random letters); nothing with no letters.
std::optional<double> mean_ngram_score(const Letters &letters, const LanguageModel &model);

}  // namespace cipherdesk::analysis
