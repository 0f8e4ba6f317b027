// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis layer: statistics against hand-worked values, the n-gram scorer against a
// small hand-made table, the built-in language tables, the Caesar breaker, and identify on
// texts of every kind made with the program's own engines.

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

#include <gtest/gtest.h>

#include <algorithm>

using namespace cipherdesk;
using namespace cipherdesk::analysis;

namespace {

// A language whose letters are all equally likely and whose n-gram tables are zero but
// for the entries a test sets.
LanguageModel flat_model()
{
    LanguageModel model;
    model.letter_share.fill(1.0 / 26);
    model.letters.fill(0);
    model.bigrams.assign(26 * 26, 0);
    model.trigrams.assign(26 * 26 * 26, 0);
    model.quadgrams.assign(26 * 26 * 26 * 26, 0);
    return model;
}

std::size_t index_of(const char *ngram)
{
    std::size_t index = 0;
    for (const char *c = ngram; *c; ++c)
        index = index * 26 + static_cast<std::size_t>(*c - 'A');
    return index;
}

}  // namespace

TEST(Statistics, LettersCountsAndFiguresMatchHandWorkedValues)
{
    // "Hello, World!": H E L L O W O R L D: L 3, O 2, the rest 1 each; N = 10.
    const Letters letters = letters_of(QStringLiteral("Hello, World! \u00E9 7"));
    ASSERT_EQ(letters.size(), 10u);
    EXPECT_EQ(letters.front(), 7);  // H
    const LetterCounts counts = count_letters(letters);
    EXPECT_EQ(counts[11], 3u);  // L
    EXPECT_EQ(counts[14], 2u);  // O
    EXPECT_EQ(total(counts), 10u);
    // sum n(n-1) = 3*2 + 2*1 = 8, over N(N-1) = 90.
    EXPECT_NEAR(*index_of_coincidence(counts), 8.0 / 90.0, 1e-12);
    // p = 0.3, 0.2 and five of 0.1: 0.3*1.736966 + 0.2*2.321928 + 5*0.1*3.321928 bits.
    EXPECT_NEAR(entropy_bits(counts), 2.646439, 1e-6);
    // Against equal shares: 26 * sum n^2 / N - N = 26 * 18 / 10 - 10 = 36.8.
    EXPECT_NEAR(chi_squared(counts, flat_model()), 36.8, 1e-9);
}

TEST(Statistics, FewLettersGiveNoIndexAndNoEntropy)
{
    const LetterCounts one = count_letters(letters_of(QStringLiteral("a")));
    EXPECT_FALSE(index_of_coincidence(one).has_value());
    EXPECT_EQ(entropy_bits(one), 0.0);
    const LetterCounts none = count_letters(letters_of(QStringLiteral("123 !?")));
    EXPECT_EQ(total(none), 0u);
    EXPECT_EQ(chi_squared(none, flat_model()), 0.0);
    EXPECT_FALSE(mean_ngram_score(Letters{}, flat_model()).has_value());
}

TEST(Statistics, TopNgramsByCountThenAlphabet)
{
    const Letters letters = letters_of(QStringLiteral("ab-ab ab c"));  // ABABABC
    const std::vector<NgramCount> bigrams = top_ngrams(letters, 2, 10);
    ASSERT_EQ(bigrams.size(), 3u);
    EXPECT_EQ(bigrams[0].ngram, QStringLiteral("AB"));
    EXPECT_EQ(bigrams[0].count, 3u);
    EXPECT_EQ(bigrams[1].ngram, QStringLiteral("BA"));
    EXPECT_EQ(bigrams[2].ngram, QStringLiteral("BC"));
    const std::vector<NgramCount> trigrams = top_ngrams(letters, 3, 2);
    ASSERT_EQ(trigrams.size(), 2u);
    EXPECT_EQ(trigrams[0].ngram, QStringLiteral("ABA"));  // ABA 2, BAB 2: alphabetical
    EXPECT_EQ(trigrams[1].ngram, QStringLiteral("BAB"));
}

TEST(Statistics, NgramScoreSumsQuadgramsAndFallsBackOnShortTexts)
{
    LanguageModel model = flat_model();
    model.quadgrams[index_of("ABCD")] = -100;
    model.quadgrams[index_of("BCDA")] = -20;
    model.trigrams[index_of("ABC")] = -7;
    model.bigrams[index_of("AB")] = -3;
    model.letters[0] = -1;
    EXPECT_EQ(ngram_score(letters_of(QStringLiteral("abcdab")), model), -100 - 20 + 0);
    EXPECT_EQ(ngram_score(letters_of(QStringLiteral("ABC")), model), -7);
    EXPECT_EQ(ngram_score(letters_of(QStringLiteral("AB")), model), -3);
    EXPECT_EQ(ngram_score(letters_of(QStringLiteral("A")), model), -1);
    EXPECT_EQ(ngram_score(Letters{}, model), 0);
    EXPECT_DOUBLE_EQ(*mean_ngram_score(letters_of(QStringLiteral("abcdab")), model), -0.04);
}

TEST(LanguageTables, HoldEachLanguagesKnownLetterOrder)
{
    const auto most_common = [](const LanguageModel &model) {
        std::vector<int> order(26);
        for (int i = 0; i < 26; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&model](int a, int b) {
            return model.letters[static_cast<std::size_t>(a)] >
                   model.letters[static_cast<std::size_t>(b)];
        });
        return QString(QChar(u'A' + order[0])) + QChar(u'A' + order[1]);
    };
    const LanguageModel &english = language_model(Language::English);
    const LanguageModel &german = language_model(Language::German);
    const LanguageModel &wartime = language_model(Language::GermanWartime);
    EXPECT_EQ(most_common(english), QStringLiteral("ET"));
    EXPECT_EQ(most_common(german), QStringLiteral("EN"));
    for (const LanguageModel *model : {&english, &german, &wartime}) {
        EXPECT_GT(model->letters_counted, 5000000u);
        double sum = 0;
        for (const double share : model->letter_share)
            sum += share;
        EXPECT_NEAR(sum, 1.0, 0.01);
    }
    // English's commonest quadgram is TION or THAT territory, never a rare one.
    EXPECT_GT(english.quadgrams[index_of("TION")], english.quadgrams[index_of("QZXJ")] + 3000);
    // Wartime German writes Q for CH and X for a full stop: far more Q and X, no CH.
    EXPECT_GT(wartime.letters[16], german.letters[16] + 500);  // Q: over three times as common
    EXPECT_GT(wartime.letters[23], german.letters[23] + 500);  // X
    EXPECT_LT(wartime.bigrams[index_of("CH")], german.bigrams[index_of("CH")] - 1000);
    EXPECT_EQ(language_from_name(QStringLiteral("de-wartime")), Language::GermanWartime);
    EXPECT_FALSE(language_from_name(QStringLiteral("fr")).has_value());
}

TEST(CaesarBreak, FindsTheKeyOfAnEnglishAndAGermanText)
{
    struct Case {
        const char *plaintext;
        int key;
        Language language;
    };
    const Case cases[] = {
        {"Meet me by the lighthouse at nine, and bring the map.", 11, Language::English},
        {"Short notes hide well", 4, Language::English},
        {"Wir treffen uns morgen um neun Uhr am alten Bahnhof.", 19, Language::German},
        {"ANGRIFF UM ZWOELF UHR AN DER BRUECKE", 25, Language::GermanWartime},
    };
    for (const Case &c : cases) {
        const QString plaintext = QString::fromUtf8(c.plaintext);
        const std::vector<CaesarCandidate> ranked =
            break_caesar(cesar(plaintext, c.key), language_model(c.language));
        ASSERT_EQ(ranked.size(), 26u);
        EXPECT_EQ(ranked.front().key, c.key) << c.plaintext;
        EXPECT_EQ(ranked.front().text, plaintext);
        // Every key once, scores falling.
        std::vector<int> keys;
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            keys.push_back(ranked[i].key);
            if (i > 0) {
                EXPECT_GE(ranked[i - 1].score, ranked[i].score);
            }
        }
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys.front(), 0);
        EXPECT_EQ(std::unique(keys.begin(), keys.end()) - keys.begin(), 26);
    }
}

// The quick ranking against the plain way, each key decrypted and scored on its own, on
// a text whose letters outside A to Z (accented, sharp s, CJK, a mathematical capital
// beyond the BMP) the shift also moves.
TEST(CaesarBreak, QuickRankingEqualsEachKeyDecryptedAndScored)
{
    const QString text = QStringLiteral(
        "Caf\u00E9 na\u00EFve \u00DCber Stra\u00DFe \u6F22\u5B57 \U0001D400 Yjgtg vjg "
        "tkxgt dgpfu, vjg qnf oknn uvcpfu. 42!");
    for (const Language language : {Language::English, Language::German}) {
        const LanguageModel &model = language_model(language);
        const std::vector<CaesarCandidate> quick = rank_caesar_keys(text, model);
        const std::vector<CaesarCandidate> full = break_caesar(text, model);
        ASSERT_EQ(quick.size(), 26u);
        ASSERT_EQ(full.size(), 26u);
        for (std::size_t i = 0; i < 26; ++i) {
            const QString decrypted = caesar_decrypt(text, quick[i].key);
            const Letters letters = letters_of(decrypted);
            EXPECT_EQ(quick[i].score, ngram_score(letters, model)) << quick[i].key;
            EXPECT_EQ(quick[i].chi_squared, chi_squared(count_letters(letters), model));
            EXPECT_TRUE(quick[i].text.isEmpty());
            EXPECT_EQ(full[i].key, quick[i].key);
            EXPECT_EQ(full[i].text, decrypted);
        }
    }
    EXPECT_EQ(rank_caesar_keys(text, language_model(Language::English)).front().key, 2);
}

namespace {

QString enigma_ciphertext(const QString &plaintext)
{
    EnigmaEncryptMenu machine;
    EXPECT_TRUE(actions::set_enigma_settings(machine, QStringLiteral("II V I"), QStringLiteral("B"),
                                             QStringLiteral("3 17 9"),
                                             QStringLiteral("AQ BW CE DR FT GY")));
    return machine.encrypt_text(plaintext);
}

}  // namespace

TEST(Identify, NamesTheKindOfEveryTextTheProgramMakes)
{
    const QString english =
        QStringLiteral("The harbour master counted the boats twice before the storm arrived.");
    const QString german = QStringLiteral(
        "Der Hafenmeister hat die Boote zweimal gezaehlt, bevor der Sturm kam und alles nass "
        "wurde.");
    const auto keys = actions::generate_rsa_keys();
    ASSERT_TRUE(keys);
    QByteArray thirty(30, '\0');
    for (int i = 0; i < thirty.size(); ++i)
        thirty[i] = static_cast<char>(i * 37 + 11);
    struct Case {
        QString text;
        const char *kind;
    };
    const Case cases[] = {
        {english, kinds::english},
        {german, kinds::german},
        {morse(english), kinds::morse},
        // Morse of dots alone (S E S) and of dashes alone (O M O) is Morse too.
        {QStringLiteral("... . ..."), kinds::morse},
        {QStringLiteral("--- -- ---"), kinds::morse},
        {binary(english), kinds::binary},
        {cesar(english, 9), kinds::caesar},
        {enigma_ciphertext(english.toUpper().remove(QLatin1Char('.'))), kinds::enigma},
        {actions::encrypt_aes_text(english, QStringLiteral("sixteen byte key"),
                                   QStringLiteral("000102030405060708090a0b0c0d0e0f"))
             .value(),
         kinds::aes},
        {actions::encrypt_rsa_text(english, keys.value().public_pem).value(), kinds::rsa},
        {keys.value().private_pem, kinds::pem_private_key},
        {keys.value().public_pem, kinds::pem_public_key},
        {crypto::write_base64(thirty), kinds::base64},
        {crypto::write_hex(thirty), kinds::hex},
    };
    for (const Case &c : cases) {
        const std::vector<Guess> guesses = identify(c.text);
        ASSERT_FALSE(guesses.empty()) << c.kind;
        EXPECT_EQ(guesses.front().kind, QLatin1String(c.kind)) << c.text.toStdString();
        EXPECT_GT(guesses.front().confidence, 0.5) << c.kind;
        EXPECT_FALSE(guesses.front().reasons.isEmpty()) << c.kind;
        double sum = 0;
        for (const Guess &guess : guesses)
            sum += guess.confidence;
        EXPECT_LE(sum, 1.0 + 1e-9) << c.kind;
    }
}

TEST(Identify, DecodesWhatNeedsNoKey)
{
    const QString plain = QStringLiteral("Meet me at the old mill at dawn");
    const Guess from_morse = identify(morse(plain)).front();
    // The Morse reader spreads its letters out with spaces; the letters are the text's.
    ASSERT_TRUE(from_morse.decoded.has_value());
    EXPECT_EQ(QString(*from_morse.decoded).remove(QLatin1Char(' ')),
              QStringLiteral("meetmeattheoldmillatdawn"));
    const Guess from_binary = identify(binary(plain)).front();
    // The binary reader leaves the bare spaces out.
    EXPECT_EQ(from_binary.decoded, QString(plain).remove(QLatin1Char(' ')));
    const Guess from_caesar = identify(cesar(plain, 21)).front();
    EXPECT_EQ(from_caesar.kind, QLatin1String(kinds::caesar));
    EXPECT_EQ(from_caesar.key, 21);
    EXPECT_EQ(from_caesar.decoded, plain);
    EXPECT_FALSE(identify(plain).front().decoded.has_value());
}

TEST(Identify, GivesNothingForWhiteSpaceAndNoLettersForSigns)
{
    EXPECT_TRUE(identify(QStringLiteral(" \n\t ")).empty());
    EXPECT_TRUE(identify(QStringLiteral("!!! ??? ***")).empty());
    // 512 hexadecimal digits are our RSA ciphertext's length; 510 are only hexadecimal.
    EXPECT_EQ(identify(QString(512, QLatin1Char('a'))).front().kind, QLatin1String(kinds::rsa));
    EXPECT_EQ(identify(QString(510, QLatin1Char('a'))).front().kind, QLatin1String(kinds::hex));
    // 16 bytes in Base64 are AES's form, unless they read as text ("Sixteen letters!").
    EXPECT_EQ(identify(QStringLiteral("U2l4dGVlbiBsZXR0ZXJzIQ==")).front().kind,
              QLatin1String(kinds::base64));
}
