// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis actions: a text's letter statistics, breaking a Caesar text, and "what is
// this text?". Each gives its findings, or the message for a text it cannot work on.

#include "actions/messages.h"
#include "analysis/caesar_break.h"
#include "analysis/identify.h"
#include "analysis/language.h"
#include "analysis/statistics.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace cipherdesk::actions {

// A language named "en", "de" or "de-wartime", or the message naming the choices.
Result<analysis::Language, Message> read_language(QStringView name);

// The index of coincidence of letters drawn at random, each as likely as the others.
constexpr double kRandomIndexOfCoincidence = 1.0 / 26;

struct TextStatistics {
    analysis::Language language = analysis::Language::English;
    analysis::LetterCounts counts{};
    std::uint64_t letters = 0;
    std::optional<double> index_of_coincidence;  // nothing for a single letter
    double entropy_bits = 0;
    double chi_squared = 0;
    // Each letter's count in a text of the language as long as this one.
    std::array<double, 26> expected_counts{};
    // The language's own index of coincidence: the sum of its letter shares squared.
    double language_index_of_coincidence = 0;
    std::vector<analysis::NgramCount> bigrams;   // the ten most common
    std::vector<analysis::NgramCount> trigrams;  // the ten most common
};
// The statistics of the text's letters A to Z, or a message when it has none.
Result<TextStatistics, Message> text_statistics(const QString &text, analysis::Language language);
// The same for a text counted as it was read.
Result<TextStatistics, Message> text_statistics(const analysis::LetterTally &tally,
                                                analysis::Language language);

// Every Caesar key tried on the text, best first, or a message when it has no letters.
Result<std::vector<analysis::CaesarCandidate>, Message>
break_caesar_text(const QString &text, analysis::Language language);

// The same ranking without the decryptions, quick enough to follow typing in a long text;
// caesar_text decrypts with the key chosen.
Result<std::vector<analysis::CaesarCandidate>, Message>
rank_caesar_text(const QString &text, analysis::Language language);

// The guesses at what the text is, most likely first, or a message for a text of white
// space only or one that fits no kind.
Result<std::vector<analysis::Guess>, Message> identify_text(const QString &text);

}  // namespace cipherdesk::actions
