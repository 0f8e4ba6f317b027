// SPDX-License-Identifier: GPL-3.0-or-later
// cipherdesk-cli stats, caesar break and identify: their output, their JSON, their errors,
// and caesar encrypt and decrypt as they were.

#include "ciphers/caesar.h"
#include "cli_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace cipherdesk;
using cipherdesk::testing::run_cli;

namespace {

QJsonObject json_of(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

const QString kPlain = QStringLiteral("Send the second battalion across the river before dawn");

}  // namespace

TEST(CliCaesarBreak, WritesThePlaintextAndTheKey)
{
    const QString ciphertext = cesar(kPlain, 17);
    const auto result = run_cli({"caesar", "break", "--text", ciphertext});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kPlain.toUtf8() + "\n");
    EXPECT_EQ(result.err, "key: --key 17\n");

    // From standard input, and --top 3 gives three plaintexts, the best first.
    const auto top = run_cli({"caesar", "break", "--top", "3"}, ciphertext.toUtf8());
    EXPECT_EQ(top.status, 0);
    const QList<QByteArray> lines = top.out.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], kPlain.toUtf8());

    // German, broken with the German tables.
    const QString german = QStringLiteral("Die Truppen marschieren morgen frueh ueber den Fluss");
    const auto de = run_cli({"caesar", "break", "--lang", "de", "--text", cesar(german, 5)});
    EXPECT_EQ(de.out, german.toUtf8() + "\n");
}

TEST(CliCaesarBreak, JsonRanksTheKeysWithBothScores)
{
    const auto result =
        run_cli({"caesar", "break", "--explain=json", "--top", "5", "--text", cesar(kPlain, 3)});
    EXPECT_EQ(result.status, 0);
    const QJsonObject json = json_of(result.out);
    EXPECT_EQ(json.value("ok").toBool(), true);
    EXPECT_EQ(json.value("key").toInt(), 3);
    EXPECT_EQ(json.value("result").toString(), kPlain);
    const QJsonArray candidates = json.value("candidates").toArray();
    ASSERT_EQ(candidates.size(), 5);
    const QJsonObject best = candidates.first().toObject();
    EXPECT_EQ(best.value("key").toInt(), 3);
    EXPECT_EQ(best.value("text").toString(), kPlain);
    EXPECT_LT(best.value("score").toDouble(), 0);
    for (const QJsonValue &candidate : candidates) {
        EXPECT_GE(best.value("score").toDouble(), candidate.toObject().value("score").toDouble());
        EXPECT_GT(candidate.toObject().value("chi_squared").toDouble(), 0);
    }

    // The text table lists every key with both scores.
    const auto text = run_cli({"caesar", "break", "--explain", "--text", cesar(kPlain, 3)});
    EXPECT_TRUE(text.out.contains("chi-squared"));
    EXPECT_EQ(text.out.count("\n"), 2 + 26 + 1);
}

TEST(CliAnalysis, BadInputIsRefusedClearly)
{
    struct Case {
        QStringList args;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {{"caesar", "break", "--text", ""}, 1, "The text has no letters A to Z to analyse.\n"},
        {{"caesar", "break", "--text", "123 456"},
         1,
         "The text has no letters A to Z to analyse.\n"},
        {{"stats", "--text", "!?"}, 1, "The text has no letters A to Z to analyse.\n"},
        {{"identify", "--text", "  "}, 1, "The text is empty: there is nothing to identify.\n"},
        {{"identify", "--text", "12345"},
         1,
         "The text is none of the kinds this program knows: it has no letters to read and no "
         "code or encoding that fits.\n"},
        {{"caesar", "break", "--top", "27", "--text", "abc"},
         2,
         "cipherdesk-cli: option --top takes a whole number from 1 to 26, not \"27\"\n"
         "Try 'cipherdesk-cli caesar --help' for more information.\n"},
        {{"stats", "--lang", "fr", "--text", "abc"},
         2,
         "cipherdesk-cli: unknown language \"fr\": use en, de or de-wartime\n"
         "Try 'cipherdesk-cli stats --help' for more information.\n"},
        {{"caesar", "break", "--key", "3", "--text", "abc"},
         2,
         "cipherdesk-cli: unknown option \"--key\"\n"
         "Try 'cipherdesk-cli caesar --help' for more information.\n"},
    };
    for (const Case &c : cases) {
        const auto result = run_cli(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(result.err, c.message) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // With JSON the failure is a document too.
    const auto json = run_cli({"caesar", "break", "--explain=json", "--text", "42"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json_of(json.out).value("ok").toBool(true), false);
}

TEST(CliAnalysis, CaesarEncryptAndDecryptAreAsBefore)
{
    EXPECT_EQ(run_cli({"caesar", "encrypt", "--key", "3", "--text", "Abc xyz!"}).out, "Def abc!\n");
    EXPECT_EQ(run_cli({"caesar", "decrypt", "--key", "3", "--text", "Def abc!"}).out, "Abc xyz!\n");
    const auto missing = run_cli({"caesar", "encrypt", "--text", "a"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains("missing required option --key"));
    const QByteArray help = run_cli({"caesar", "encrypt", "--help"}).out;
    EXPECT_TRUE(help.startsWith("Usage: cipherdesk-cli caesar encrypt|decrypt --key N"));
    EXPECT_FALSE(help.contains("--top"));
    // The method's help shows both of its commands.
    const QByteArray both = run_cli({"caesar", "--help"}).out;
    EXPECT_TRUE(both.contains("caesar encrypt|decrypt --key N"));
    EXPECT_TRUE(both.contains("caesar break [--lang en|de] [--top N]"));
}

TEST(CliStats, CountsAndFiguresOfATinyText)
{
    // "Hello, World": L 3, O 2, D E H R W 1 each; sum n(n-1) = 8 over 10 * 9.
    const auto plain = run_cli({"stats", "--text", "Hello, World"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(
        plain.out.startsWith("Letters: 10 (A to Z in either case; 2 other characters left out)\n"));
    EXPECT_TRUE(
        plain.out.contains("  L      3  30.0%  ########################################\n"));
    EXPECT_TRUE(plain.out.contains("Index of coincidence: 0.0889"));
    EXPECT_TRUE(plain.out.contains("Entropy: 2.646 bits per letter"));
    EXPECT_TRUE(plain.out.contains("Most common bigrams: EL 1, HE 1, LD 1,"));

    const QJsonObject json =
        json_of(run_cli({"stats", "--explain=json", "--text", "Hello, World"}).out);
    EXPECT_EQ(json.value("letters").toInt(), 10);
    EXPECT_EQ(json.value("counts").toObject().value("L").toInt(), 3);
    EXPECT_NEAR(json.value("index_of_coincidence").toDouble(), 8.0 / 90.0, 1e-6);
    EXPECT_NEAR(json.value("entropy").toDouble(), 2.646439, 1e-6);
    EXPECT_GT(json.value("chi_squared").toDouble(), 0);
    EXPECT_EQ(json.value("bigrams").toArray().first().toObject().value("ngram").toString(), "EL");
    EXPECT_EQ(json.value("trigrams").toArray().size(), 8);

    // --explain shows the workings before the same figures.
    const auto explained = run_cli({"stats", "--explain", "--text", "Hello, World"});
    EXPECT_TRUE(explained.out.contains("sum n(n-1) / N(N-1) = 8 / 90"));
    EXPECT_TRUE(explained.out.endsWith(plain.out));
}

TEST(CliIdentify, FirstLineIsTheKindAndJsonListsTheCandidates)
{
    const QString ciphertext = cesar(kPlain, 8);
    const auto plain = run_cli({"identify", "--text", ciphertext});
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.out.startsWith("caesar\n"));
    EXPECT_TRUE(plain.out.contains("key 8  decoded: " + kPlain.toUtf8()));

    const auto morse = run_cli({"identify", "--explain=json"}, "... --- ...");
    const QJsonObject json = json_of(morse.out);
    EXPECT_EQ(json.value("result").toString(), "morse");
    const QJsonObject first = json.value("candidates").toArray().first().toObject();
    EXPECT_EQ(first.value("kind").toString(), "morse");
    EXPECT_EQ(first.value("decoded").toString(), "s o s");
    EXPECT_GT(first.value("confidence").toDouble(), 0.9);
    EXPECT_FALSE(first.value("reasons").toArray().isEmpty());
}
