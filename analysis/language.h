// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The languages the analysis knows, as tables of letter, bigram, trigram and quadgram
// log-probabilities made by scripts/make-language-tables and built into the program.
// Letters are integers 0 (A) to 25 (Z); an n-gram's index reads its letters as base-26
// digits, first letter highest. Log-probabilities are in thousandths of a base-10
// logarithm, so that a score is a sum of small integers.

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace cipherdesk::analysis {

enum class Language {
    English,
    German,
    // German as wartime operators wrote it: X for a full stop, numbers spelled out, Q
    // for CH.
    GermanWartime,
};

// Every language, in the order an automatic choice weighs them.
constexpr std::array<Language, 3> kLanguages{Language::English, Language::German,
                                             Language::GermanWartime};

// "en", "de" and "de-wartime".
std::optional<Language> language_from_name(QStringView name);
QString language_name(Language language);

// The language a search scores against: one given, or nothing to choose it from the text.
using LanguageChoice = std::optional<Language>;

// The sizes of the tables.
constexpr std::size_t kLetters = 26;
constexpr std::size_t kBigrams = kLetters * kLetters;
constexpr std::size_t kTrigrams = kBigrams * kLetters;
constexpr std::size_t kQuadgrams = kTrigrams * kLetters;

struct LanguageModel {
    std::uint64_t letters_counted = 0;  // in the text the tables were made from
    std::array<std::int16_t, 26> letters{};
    std::vector<std::int16_t> bigrams;      // 26^2
    std::vector<std::int16_t> trigrams;     // 26^3
    std::vector<std::int16_t> quadgrams;    // 26^4
    std::array<double, 26> letter_share{};  // each letter's probability
    // A quadgram's expected log-probability in the language's own text (the tables' sum of
    // p log p, in thousandths): what its text typically scores a quadgram, as a yardstick
    // between languages.
    double typical_quadgram = 0;
};

// The language's tables, read once from the program's resources; safe from any thread.
const LanguageModel &language_model(Language language);

// Every language's tables at once: each n-gram's highest log-probability among them. A
// text in any of the languages scores about as well as under its own tables (random
// letters a little better than under any one), so a search whose language is not known
// can find the key by it; the plaintext found then tells which language it reads as.
const LanguageModel &mixed_language_model();

// The language's tables, or the mixed ones when the choice is left to the text.
const LanguageModel &search_model(const LanguageChoice &choice);

}  // namespace cipherdesk::analysis
