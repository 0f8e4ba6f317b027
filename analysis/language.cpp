// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/language.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <stdexcept>

// The tables live in the static library's resources, which a program must register.
static void register_language_tables()
{
    Q_INIT_RESOURCE(language_tables);
}

namespace cipherdesk::analysis {

namespace {

constexpr std::size_t kHeader = 16;  // "CDLT", version, letters counted

std::vector<std::int16_t> read_values(const QByteArray &bytes, std::size_t &at, std::size_t count)
{
    std::vector<std::int16_t> values(count);
    for (std::size_t i = 0; i < count; ++i, at += 2) {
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
    if (static_cast<std::size_t>(bytes.size()) != kHeader + 2 * kValues ||
        !bytes.startsWith("CDLT"))
        throw std::logic_error("a language table in the program's resources is damaged");
    LanguageModel model;
    for (int i = 0; i < 8; ++i)
        model.letters_counted |=
            static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[8 + i])) << (8 * i);
    std::size_t at = kHeader;
    const std::vector<std::int16_t> letters = read_values(bytes, at, kLetters);
    std::copy(letters.begin(), letters.end(), model.letters.begin());
    model.bigrams = read_values(bytes, at, kBigrams);
    model.trigrams = read_values(bytes, at, kTrigrams);
    model.quadgrams = read_values(bytes, at, kQuadgrams);
    for (std::size_t i = 0; i < 26; ++i)
        model.letter_share[i] = std::pow(10.0, model.letters[i] / 1000.0);
    return model;
}

}  // namespace

std::optional<Language> language_from_name(QStringView name)
{
    for (const Language language : {Language::English, Language::German, Language::GermanWartime})
        if (name == language_name(language))
            return language;
    return std::nullopt;
}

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

}  // namespace cipherdesk::analysis
