// SPDX-License-Identifier: GPL-3.0-or-later
// How well the analysis does, then how fast its scorer runs. The challenges are cut from
// the fortune cookies of the fortunes and fortunes-de packages, which the language tables
// were not made from, and enciphered with random keys by the program's own engines:
//   - Caesar: the right key first for English texts of 20 and 30 letters, by the n-gram
//     score (the breaker's order) and by single-letter chi-squared alone;
//   - identify: the right kind first for texts of 40 characters or more of every kind.
// Then Google Benchmark times the quadgram score of 150 letters.

#include "actions/aes_actions.h"
#include "actions/enigma_actions.h"
#include "actions/rsa_actions.h"
#include "analysis/caesar_break.h"
#include "analysis/identify.h"
#include "analysis/statistics.h"
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/morse.h"
#include "crypto/text_forms.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

using namespace cipherdesk;
using namespace cipherdesk::analysis;

namespace {

constexpr int kChallenges = 2000;

// The cookies of every file in a fortune folder (not its index files nor ASCII art),
// each with its white space made single spaces.
QStringList fortunes(const QString &folder)
{
    QStringList cookies;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".dat")) || name.endsWith(QLatin1String(".u8")) ||
            name.contains(QLatin1String("art")))
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString &cookie : text.split(QStringLiteral("\n%\n")))
            cookies << cookie.simplified();
    }
    return cookies;
}

// A piece of a random cookie that starts at a word and holds `letters` letters (or, with
// `characters`, at least that many characters), or an empty text if the cookie is short.
QString piece(const QStringList &cookies, std::mt19937_64 &random, int letters, int characters = 0)
{
    for (;;) {
        const QString &cookie =
            cookies.at(static_cast<int>(random() % static_cast<std::uint64_t>(cookies.size())));
        const QStringList words = cookie.split(QLatin1Char(' '));
        const int start = static_cast<int>(random() % static_cast<std::uint64_t>(words.size()));
        QString text;
        for (int i = start; i < words.size(); ++i) {
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(i);
            const auto count = static_cast<int>(letters_of(text).size());
            if (characters > 0 ? text.size() >= characters : count >= letters) {
                if (characters > 0)
                    return text;
                // Cut the last word so that the text has exactly `letters` letters.
                int extra = count - letters;
                while (extra > 0) {
                    const QChar c = text.back();
                    text.chop(1);
                    if (c.unicode() < 128 && c.isLetter())
                        --extra;
                }
                return text;
            }
        }
    }
}

void caesar_rates(const QStringList &english)
{
    const LanguageModel &model = language_model(Language::English);
    for (const int letters : {20, 30}) {
        std::mt19937_64 random(static_cast<std::uint64_t>(letters));
        int by_score = 0;
        int by_chi = 0;
        for (int i = 0; i < kChallenges; ++i) {
            const int key = static_cast<int>(random() % 26);
            const QString ciphertext = cesar(piece(english, random, letters), key);
            const std::vector<CaesarCandidate> ranked = break_caesar(ciphertext, model);
            by_score += ranked.front().key == key;
            const auto chi =
                std::min_element(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
                    return a.chi_squared < b.chi_squared;
                });
            by_chi += chi->key == key;
        }
        std::printf("caesar break, %d letters: right key first %.2f%% (n-gram score), %.2f%% "
                    "(chi-squared alone), %d texts\n",
                    letters, 100.0 * by_score / kChallenges, 100.0 * by_chi / kChallenges,
                    kChallenges);
    }
}

QString random_enigma(const QString &text, std::mt19937_64 &random)
{
    EnigmaEncryptMenu machine;
    QStringList rotors;
    for (int i = 0; i < 3; ++i)
        rotors << machine.roman_numerals.at(static_cast<int>(random() % 5));
    QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    std::shuffle(letters.begin(), letters.end(), random);
    QStringList plugs;
    for (int i = 0; i < 10; ++i)
        plugs << letters.mid(2 * i, 2);
    const QString offsets =
        QStringLiteral("%1 %2 %3").arg(random() % 26).arg(random() % 26).arg(random() % 26);
    if (!actions::set_enigma_settings(machine, rotors.join(QLatin1Char(' ')),
                                      QString(QChar(u'A' + static_cast<int>(random() % 3))),
                                      offsets, plugs.join(QLatin1Char(' '))))
        return {};
    // The machine takes letters, spaces and a few signs; the rest is left out first.
    QString plain;
    for (const QChar c : text.toUpper())
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char(' '))
            plain += c;
    return machine.encrypt_text(plain);
}

QByteArray random_bytes(std::mt19937_64 &random, int size)
{
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// One challenge of each kind, made with the program's own engines.
std::map<QString, QString> challenges(const QStringList &english, const QStringList &german,
                                      const crypto::RsaKeyPairPem &keys, std::mt19937_64 &random)
{
    const QString en = piece(english, random, 0, 40);
    const QString hex_key = crypto::write_hex(random_bytes(random, 16));
    std::map<QString, QString> made{
        {QLatin1String(kinds::english), en},
        {QLatin1String(kinds::german), piece(german, random, 0, 40)},
        {QLatin1String(kinds::morse), morse(piece(english, random, 0, 40))},
        {QLatin1String(kinds::binary), binary(piece(english, random, 0, 40))},
        {QLatin1String(kinds::caesar), cesar(en, 1 + static_cast<int>(random() % 25))},
        {QLatin1String(kinds::enigma), random_enigma(piece(english, random, 0, 50), random)},
        {QLatin1String(kinds::aes),
         actions::encrypt_aes_text(en, crypto::write_hex(random_bytes(random, 16)), hex_key)
             .value()},
        {QLatin1String(kinds::rsa), actions::encrypt_rsa_text(en, keys.public_pem).value()},
        {QLatin1String(kinds::pem_private_key), keys.private_pem},
        {QLatin1String(kinds::pem_public_key), keys.public_pem},
        // Data of a length AES cannot give: a whole number of blocks is AES's form.
        {QLatin1String(kinds::base64),
         crypto::write_base64(random_bytes(random, 30 + 16 * static_cast<int>(random() % 4)))},
        {QLatin1String(kinds::hex),
         crypto::write_hex(random_bytes(random, 20 + static_cast<int>(random() % 100)))},
    };
    return made;
}

void identify_rates(const QStringList &english, const QStringList &german)
{
    const auto keys = actions::generate_rsa_keys();
    if (!keys)
        return;
    std::mt19937_64 random(40);
    constexpr int kRounds = 200;
    std::map<QString, int> right;
    std::map<QString, QString> wrong;
    int all = 0;
    int total_count = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto &[kind, text] : challenges(english, german, keys.value(), random)) {
            const std::vector<Guess> guesses = identify(text);
            const bool ok = !guesses.empty() && guesses.front().kind == kind;
            right[kind] += ok;
            all += ok;
            ++total_count;
            if (!ok && !guesses.empty())
                wrong[kind] = guesses.front().kind + QStringLiteral(": ") + text.left(60);
        }
    }
    std::printf("identify, texts of 40 characters or more: right kind first %.2f%% of %d\n",
                100.0 * all / total_count, total_count);
    for (const auto &[kind, count] : right)
        std::printf("  %-16s %.1f%%%s%s\n", qPrintable(kind), 100.0 * count / kRounds,
                    wrong.count(kind) ? "  e.g. taken for " : "",
                    wrong.count(kind) ? qPrintable(wrong[kind]) : "");
}

void quadgram_score(benchmark::State &state)
{
    const LanguageModel &model = language_model(Language::GermanWartime);
    std::mt19937_64 random(1);
    Letters letters(150);
    for (std::uint8_t &letter : letters)
        letter = static_cast<std::uint8_t>(random() % 26);
    for (auto _ : state) {
        benchmark::DoNotOptimize(letters.data());
        benchmark::DoNotOptimize(ngram_score(letters, model));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(quadgram_score);

void caesar_break_100(benchmark::State &state)
{
    const LanguageModel &model = language_model(Language::English);
    const QString text = cesar(QStringLiteral("Attack the east wall of the castle at dawn, then "
                                              "hold the bridge until the relief arrives there"),
                               7);
    for (auto _ : state)
        benchmark::DoNotOptimize(break_caesar(text, model));
}
BENCHMARK(caesar_break_100);

}  // namespace

int main(int argc, char **argv)
{
    const QStringList english = fortunes(QStringLiteral("/usr/share/games/fortunes"));
    const QStringList german = fortunes(QStringLiteral("/usr/share/games/fortunes/de"));
    if (english.isEmpty() || german.isEmpty()) {
        std::printf("the fortunes and fortunes-de packages are needed for the rates\n");
    } else {
        caesar_rates(english);
        identify_rates(english, german);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
