// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/language.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

// The tables live in the static library's resources, which a program must register.
static void register_language_tables()
{
    // The macro declares a function that lives at global scope, so it cannot be used inside a
    // namespace. That is why this wrapper stands outside cipherdesk::analysis.
    Q_INIT_RESOURCE(language_tables);
}

namespace cipherdesk::analysis {

namespace {

constexpr std::size_t kHeader = 16;  // "CDLT", version, letters counted

// Reads little-endian 16-bit values from `at` on and leaves `at` just past them, so that
// successive calls walk through the tables. Bytes 18 FC (hex) give FC18, which is -1000, a
// probability of 0.1. It checks no bounds: load compares the whole size first.
std::vector<std::int16_t> read_values(const QByteArray &bytes, std::size_t &at, std::size_t count)
{
    std::vector<std::int16_t> values(count);
    for (std::size_t i = 0; i < count; ++i, at += 2) {
        // Where char is signed, a byte of 80 hex or more would widen to a negative int and spoil
        // the other half of the value.
        const auto low = static_cast<unsigned char>(bytes[static_cast<int>(at)]);
        const auto high = static_cast<unsigned char>(bytes[static_cast<int>(at + 1)]);
        values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    return values;
}

LanguageModel load(Language language)
{
    register_language_tables();
    QFile file(QStringLiteral(":/cipherdesk/language/%1.bin").arg(language_name(language)));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("a language table is missing from the program's resources");
    const QByteArray bytes = file.readAll();
    constexpr std::size_t kValues = kLetters + kBigrams + kTrigrams + kQuadgrams;
    // 16 bytes of header and 475254 values of two bytes make 950524 bytes. The exact match keeps
    // every read below within the data.
    if (static_cast<std::size_t>(bytes.size()) != kHeader + 2 * kValues ||
        !bytes.startsWith("CDLT"))
        throw std::logic_error("a language table in the program's resources is damaged");
    LanguageModel model;
    // Bytes 8 to 15 hold the count, lowest byte first. Each is widened to 64 bits before the
    // shift, since shifting an int by up to 56 would be undefined.
    for (int i = 0; i < 8; ++i)
        model.letters_counted |=
            static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[8 + i])) << (8 * i);
    std::size_t at = kHeader;
    // The order of these four reads is the file's layout, as each starts where the one before
    // stopped.
    const std::vector<std::int16_t> letters = read_values(bytes, at, kLetters);
    std::copy(letters.begin(), letters.end(), model.letters.begin());
    model.bigrams = read_values(bytes, at, kBigrams);
    model.trigrams = read_values(bytes, at, kTrigrams);
    model.quadgrams = read_values(bytes, at, kQuadgrams);
    for (std::size_t i = 0; i < 26; ++i)
        model.letter_share[i] = std::pow(10.0, model.letters[i] / 1000.0);
    // An average weighted by probability. Dividing by the summed weights allows for rounded
    // entries whose probabilities do not add up to exactly 1.
    double weight = 0;
    for (const std::int16_t value : model.quadgrams) {
        const double p = std::pow(10.0, value / 1000.0);
        weight += p;
        model.typical_quadgram += p * value;
    }
    model.typical_quadgram /= weight;
    return model;
}

// Each entry the highest of the languages'.
void keep_highest(std::vector<std::int16_t> &into, const std::vector<std::int16_t> &from)
{
    // `from` must be at least as long as `into`; load gives every model tables of the same sizes.
    for (std::size_t i = 0; i < into.size(); ++i)
        into[i] = std::max(into[i], from[i]);
}

LanguageModel mixed()
{
    // A copy, so the shared tables of the first language stay as they are; the loop then starts at
    // the second.
    LanguageModel out = language_model(kLanguages[0]);
    for (std::size_t l = 1; l < kLanguages.size(); ++l) {
        const LanguageModel &other = language_model(kLanguages[l]);
        out.letters_counted += other.letters_counted;
        for (std::size_t i = 0; i < kLetters; ++i)
            out.letters[i] = std::max(out.letters[i], other.letters[i]);
        keep_highest(out.bigrams, other.bigrams);
        keep_highest(out.trigrams, other.trigrams);
        keep_highest(out.quadgrams, other.quadgrams);
    }
    // The shares and yardstick of no one language: the mixed tables are for searching only.
    double total = 0;
    // The highest shares of several languages can add up to more than 1, so they are scaled back
    // to a sum of 1.
    for (std::size_t i = 0; i < kLetters; ++i) {
        out.letter_share[i] = std::pow(10.0, out.letters[i] / 1000.0);
        total += out.letter_share[i];
    }
    for (double &share : out.letter_share)
        share /= total;
    out.typical_quadgram = 0;
    return out;
}

}  // namespace

// The match is exact and case-sensitive: "DE" gives nothing.
std::optional<Language> language_from_name(QStringView name)
{
    for (const Language language : kLanguages)
        if (name == language_name(language))
            return language;
    return std::nullopt;
}

// load builds the resource's path from this name, so a name changed here needs its table renamed
// too.
QString language_name(Language language)
{
    switch (language) {
    case Language::English:
        return QStringLiteral("en");
    case Language::German:
        return QStringLiteral("de");
    case Language::GermanWartime:
        return QStringLiteral("de-wartime");
    }
    return {};
}

// If load throws, the static stays unmade and the next call tries again. English leaves the switch
// so that every path returns a reference.
const LanguageModel &language_model(Language language)
{
    // Function-local statics: made on first use, once, even when threads race to it.
    switch (language) {
    case Language::German: {
        static const LanguageModel german = load(Language::German);
        return german;
    }
    case Language::GermanWartime: {
        static const LanguageModel wartime = load(Language::GermanWartime);
        return wartime;
    }
    case Language::English:
        break;
    }
    static const LanguageModel english = load(Language::English);
    return english;
}

// The first call loads every language's tables, through language_model.
const LanguageModel &mixed_language_model()
{
    static const LanguageModel all = mixed();
    return all;
}

const LanguageModel &search_model(const LanguageChoice &choice)
{
    return choice ? language_model(*choice) : mixed_language_model();
}

}  // namespace cipherdesk::analysis
