// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/identify.h"

#include "analysis/caesar_break.h"
#include "analysis/statistics.h"
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/morse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cipherdesk::analysis {

namespace {

// Our RSA ciphertext: a 2048-bit number, two hexadecimal digits a byte.
constexpr int kRsaHexDigits = 512;
// AES works on 16-byte blocks, so its ciphertext is a whole number of them.
constexpr int kAesBlock = 16;
// The mean quadgram score (base-10 logarithm) that stands for "no language": between
// prose in its own language's tables (about -4.8, seldom below -5.7) and random letters
// (about -8.5).
constexpr double kNoLanguage = -7.0;
// Each language's typical mean score in its own tables (German's n-grams are fewer and
// more regular), so that neither language is favoured for scoring higher as such.
constexpr double kTypicalEnglish = -4.8;
constexpr double kTypicalGerman = -4.6;
// Overlapping quadgrams share letters, so each counts for a quarter of one in the
// guesses' weights.
constexpr double kEvidencePerQuadgram = 0.25;

QString number(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

Guess guess(const char *kind, double confidence, QStringList reasons,
            std::optional<QString> decoded = std::nullopt, std::optional<int> key = std::nullopt)
{
    return {QLatin1String(kind), confidence, std::move(reasons), std::move(decoded), key};
}

bool all_of(const QString &text, bool (*test)(QChar))
{
    return std::all_of(text.begin(), text.end(), test);
}

bool is_hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool is_base64_char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
           u == u'+' || u == u'/';
}

QString without_white_space(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

void add_pem(const QString &text, std::vector<Guess> &guesses)
{
    if (!text.startsWith(QLatin1String("-----BEGIN ")) ||
        !text.contains(QLatin1String("-----END ")))
        return;
    const QString header = text.left(text.indexOf(QLatin1Char('\n')));
    if (header.contains(QLatin1String("PRIVATE KEY")))
        guesses.push_back(guess(kinds::pem_private_key, 0.99,
                                {QStringLiteral("a PEM block whose header names a private key")}));
    else if (header.contains(QLatin1String("PUBLIC KEY")))
        guesses.push_back(guess(kinds::pem_public_key, 0.99,
                                {QStringLiteral("a PEM block whose header names a public key")}));
}

void add_hex(const QString &compact, std::vector<Guess> &guesses)
{
    if (compact.isEmpty() || compact.size() % 2 != 0 || !all_of(compact, is_hex_digit))
        return;
    const QString digits = QStringLiteral("%1 hexadecimal digits, %2 bytes")
                               .arg(compact.size())
                               .arg(compact.size() / 2);
    if (compact.size() == kRsaHexDigits) {
        guesses.push_back(guess(kinds::rsa, 0.9,
                                {digits, QStringLiteral("512 digits is the length of our RSA "
                                                        "ciphertext, a 2048-bit number")}));
        guesses.push_back(guess(kinds::hex, 0.08, {digits}));
        return;
    }
    // A short run of hex digits may be a word ("cafe"); a long one hardly.
    guesses.push_back(guess(kinds::hex, compact.size() >= 8 ? 0.95 : 0.5, {digits}));
}

// Text: nearly all its bytes printable ASCII or white space, where random bytes have
// little more than a third of them so.
bool readable(const QByteArray &data)
{
    const auto printable = std::count_if(data.begin(), data.end(), [](char c) {
        return (c >= ' ' && c <= '~') || c == '\n' || c == '\r' || c == '\t';
    });
    return !data.isEmpty() && printable * 10 >= static_cast<std::ptrdiff_t>(data.size()) * 9;
}

void add_base64(const QString &text, const QString &compact, std::vector<Guess> &guesses)
{
    // Base64 is written without spaces (only a PEM block breaks it into lines); hex
    // digits alone are read as hexadecimal.
    if (text.contains(QLatin1Char(' ')) || all_of(compact, is_hex_digit))
        return;
    QString body = compact;
    int padding = 0;
    while (body.endsWith(QLatin1Char('=')) && padding < 2) {
        body.chop(1);
        ++padding;
    }
    if (compact.size() < 8 || compact.size() % 4 != 0 || !all_of(body, is_base64_char))
        return;
    // A word of letters alone is more likely a word: Base64 of data mixes the cases or
    // holds a digit, "+", "/" or padding.
    const bool mixed = std::any_of(body.begin(), body.end(), [](QChar c) { return c.isLower(); }) &&
                       std::any_of(body.begin(), body.end(), [](QChar c) { return c.isUpper(); });
    if (!mixed && padding == 0 &&
        std::all_of(body.begin(), body.end(), [](QChar c) { return c.isLetter(); }))
        return;
    const QByteArray data = QByteArray::fromBase64(compact.toLatin1());
    const QString form = QStringLiteral("Base64 of %1 bytes").arg(data.size());
    // AES ciphertext is random bytes; data that reads as text was written by someone.
    if (readable(data)) {
        guesses.push_back(guess(kinds::base64, 0.9,
                                {form, QStringLiteral("its bytes read as text, which ciphertext "
                                                      "hardly ever does")}));
    } else if (data.size() % kAesBlock == 0) {
        guesses.push_back(guess(kinds::aes, 0.85,
                                {form, QStringLiteral("a whole number of 16-byte blocks, as AES "
                                                      "ciphertext is")}));
        guesses.push_back(guess(kinds::base64, 0.1, {form}));
    } else {
        guesses.push_back(
            guess(kinds::base64, 0.9,
                  {form, QStringLiteral("not a whole number of 16-byte blocks, so not "
                                        "AES ciphertext")}));
    }
}

void add_codes(const QString &text, std::vector<Guess> &guesses)
{
    const auto in = [](const QString &set) {
        return [set](QChar c) { return c.isSpace() || set.contains(c); };
    };
    const bool has_group = text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']'));
    if (has_group && std::all_of(text.begin(), text.end(), in(QStringLiteral("[]01")))) {
        guesses.push_back(
            guess(kinds::binary, 0.98,
                  {QStringLiteral("only groups of 0 and 1 in square brackets, and spaces")},
                  decrypt_binary(text)));
        return;
    }
    if ((text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('-'))) &&
        std::all_of(text.begin(), text.end(), in(QStringLiteral(".-/[]")))) {
        guesses.push_back(guess(kinds::morse, 0.97,
                                {QStringLiteral("only dots, dashes and spaces")},
                                decrypt_morse(text).trimmed()));
    }
}

}  // namespace

namespace {

// A guess about letters, with its weight as a base-10 logarithm before the guesses share
// out what the other kinds leave.
struct Weighed {
    Guess guess;
    double log_weight = 0;
};

struct Reading {
    double mean = 0;  // mean quadgram score
    CaesarCandidate best;
    double best_mean = 0;  // the best key other than 0
};

Reading read_in(const QString &text, const Letters &letters, Language language)
{
    const LanguageModel &model = language_model(language);
    Reading reading;
    reading.mean = mean_ngram_score(letters, model).value_or(0);
    for (CaesarCandidate &candidate : rank_caesar_keys(text, model)) {
        if (candidate.key == 0)
            continue;
        candidate.text = caesar_decrypt(text, candidate.key);
        reading.best_mean = mean_ngram_score(letters_of(candidate.text), model).value_or(0);
        reading.best = std::move(candidate);
        break;
    }
    return reading;
}

QString score_reason(double mean, const QString &language)
{
    return QStringLiteral("its quadgrams score %1 each against %2 (prose about -4.8, random "
                          "letters about -8.5)")
        .arg(number(mean), language);
}

std::vector<Weighed> weigh_letters(const QString &text, const Letters &letters)
{
    const Reading en = read_in(text, letters, Language::English);
    const Reading de = read_in(text, letters, Language::German);
    const double evidence =
        kEvidencePerQuadgram * static_cast<double>(std::max<std::size_t>(letters.size(), 4) - 3);
    const LetterCounts counts = count_letters(letters);
    const QString ioc = QStringLiteral("index of coincidence %1 (English prose about 0.066, "
                                       "German 0.076, random letters 0.038)")
                            .arg(number(index_of_coincidence(counts).value_or(0), 3));
    std::vector<Weighed> weighed;
    weighed.push_back(
        {guess(kinds::english, 0, {score_reason(en.mean, QStringLiteral("English")), ioc}),
         (en.mean - kTypicalEnglish) * evidence});
    weighed.push_back(
        {guess(kinds::german, 0, {score_reason(de.mean, QStringLiteral("German")), ioc}),
         (de.mean - kTypicalGerman) * evidence});
    const bool english_shift = en.best_mean >= de.best_mean;
    const Reading &shift = english_shift ? en : de;
    // The best of 25 keys is chosen after the fact, which the weight pays for.
    weighed.push_back(
        {{QLatin1String(kinds::caesar),
          0,
          {QStringLiteral("shifted back by %1 it reads as %2")
               .arg(shift.best.key)
               .arg(english_shift ? QStringLiteral("English") : QStringLiteral("German")),
           score_reason(shift.best_mean,
                        english_shift ? QStringLiteral("English") : QStringLiteral("German"))},
          shift.best.text,
          shift.best.key},
         (shift.best_mean - (english_shift ? kTypicalEnglish : kTypicalGerman)) * evidence -
             std::log10(25.0)});
    // Our rotor machine writes capitals only, and its output has no language's pattern.
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); }))
        weighed.push_back({guess(kinds::enigma, 0,
                                 {QStringLiteral("capital letters that read as no language "
                                                 "under any Caesar shift"),
                                  ioc}),
                           (kNoLanguage - kTypicalEnglish) * evidence});
    return weighed;
}

// The letter guesses share `mass` in proportion to their weights.
void add_letters(const QString &text, double mass, std::vector<Guess> &guesses)
{
    const Letters letters = letters_of(text);
    const QString compact = without_white_space(text);
    if (letters.empty() || mass <= 0 ||
        static_cast<double>(letters.size()) < 0.5 * static_cast<double>(compact.size()))
        return;
    std::vector<Weighed> weighed = weigh_letters(text, letters);
    double top = weighed.front().log_weight;
    for (const Weighed &w : weighed)
        top = std::max(top, w.log_weight);
    double sum = 0;
    for (const Weighed &w : weighed)
        sum += std::pow(10.0, w.log_weight - top);
    for (Weighed &w : weighed) {
        w.guess.confidence = mass * std::pow(10.0, w.log_weight - top) / sum;
        guesses.push_back(std::move(w.guess));
    }
}

}  // namespace

std::vector<Guess> identify(const QString &text)
{
    const QString trimmed = text.trimmed();
    std::vector<Guess> guesses;
    if (trimmed.isEmpty())
        return guesses;
    const QString compact = without_white_space(trimmed);
    add_pem(trimmed, guesses);
    add_codes(trimmed, guesses);
    add_hex(compact, guesses);
    add_base64(trimmed, compact, guesses);
    double taken = 0;
    for (const Guess &guess : guesses)
        taken += guess.confidence;
    add_letters(trimmed, 1.0 - taken, guesses);
    std::stable_sort(guesses.begin(), guesses.end(),
                     [](const Guess &a, const Guess &b) { return a.confidence > b.confidence; });
    return guesses;
}

}  // namespace cipherdesk::analysis
