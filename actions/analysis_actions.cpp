// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/analysis_actions.h"

namespace cipherdesk::actions {

namespace {

// Checks that a text has something to analyse, hands it to the analysis library and returns the
// findings or a message. Statistics come by two routes, from a whole text or from a tally kept
// while reading, and both share one function for the figures that need only letter counts. The
// Caesar actions and the identification are thin guards around their library calls.
constexpr std::size_t kTopNgrams = 10;

Message no_letters()
{
    return Message{QStringLiteral("The text has no letters A to Z to analyse.")};
}

}  // namespace

// The name is looked up by the library, and the message quotes an unknown one back as it was
// given.
Result<analysis::Language, Message> read_language(QStringView name)
{
    if (const std::optional<analysis::Language> language = analysis::language_from_name(name))
        return *language;
    return Message{
        QStringLiteral("unknown language \"%1\": use en, de or de-wartime").arg(name.toString())};
}

namespace {

// The figures that follow from the letter counts; the n-grams are left to the caller.
TextStatistics statistics_of_counts(const analysis::LetterCounts &counts,
                                    analysis::Language language)
{
    // Callers refuse a text without letters first, so the count here is at least 1. With a single
    // letter the index of coincidence stays empty.
    TextStatistics stats;
    stats.language = language;
    stats.counts = counts;
    stats.letters = analysis::total(counts);
    stats.index_of_coincidence = analysis::index_of_coincidence(stats.counts);
    stats.entropy_bits = analysis::entropy_bits(stats.counts);
    const analysis::LanguageModel &model = analysis::language_model(language);
    stats.chi_squared = analysis::chi_squared(stats.counts, model);
    for (std::size_t i = 0; i < 26; ++i) {
        // A share of 0.1 in a text of 1000 letters gives an expected count of 100. The count is
        // kept as a double, since rounding would distort short texts.
        stats.expected_counts[i] = static_cast<double>(stats.letters) * model.letter_share[i];
        // Two letters drawn independently are both letter i with probability share times share;
        // the sum over the alphabet is the chance that they match.
        stats.language_index_of_coincidence += model.letter_share[i] * model.letter_share[i];
    }
    return stats;
}

}  // namespace

Result<TextStatistics, Message> text_statistics(const QString &text, analysis::Language language)
{
    // The letters are extracted once and serve both the counts and the n-grams.
    const analysis::Letters letters = analysis::letters_of(text);
    if (letters.empty())
        return no_letters();
    TextStatistics stats = statistics_of_counts(analysis::count_letters(letters), language);
    stats.bigrams = analysis::top_ngrams(letters, 2, kTopNgrams);
    stats.trigrams = analysis::top_ngrams(letters, 3, kTopNgrams);
    return stats;
}

Result<TextStatistics, Message> text_statistics(const analysis::LetterTally &tally,
                                                analysis::Language language)
{
    // The text itself is gone by now, so the n-grams have to come from the tally as well.
    if (tally.letters() == 0)
        return no_letters();
    TextStatistics stats = statistics_of_counts(tally.counts(), language);
    stats.bigrams = tally.top(2, kTopNgrams);
    stats.trigrams = tally.top(3, kTopNgrams);
    return stats;
}

Result<std::vector<analysis::CaesarCandidate>, Message>
break_caesar_text(const QString &text, analysis::Language language)
{
    // The extracted letters serve only this test; break_caesar gets the original text, with its
    // other characters.
    if (analysis::letters_of(text).empty())
        return no_letters();
    return analysis::break_caesar(text, analysis::language_model(language));
}

Result<std::vector<analysis::CaesarCandidate>, Message>
rank_caesar_text(const QString &text, analysis::Language language)
{
    if (analysis::letters_of(text).empty())
        return no_letters();
    return analysis::rank_caesar_keys(text, analysis::language_model(language));
}

Result<std::vector<analysis::Guess>, Message> identify_text(const QString &text)
{
    // The guesses come first and the blank test after them, so it merely chooses between the two
    // messages once nothing was found.
    std::vector<analysis::Guess> guesses = analysis::identify(text);
    if (!guesses.empty())
        return guesses;
    if (text.trimmed().isEmpty())
        return Message{QStringLiteral("The text is empty: there is nothing to identify.")};
    return Message{
        QStringLiteral("The text is none of the kinds this program knows: it has no letters "
                       "to read and no code or encoding that fits.")};
}

}  // namespace cipherdesk::actions
