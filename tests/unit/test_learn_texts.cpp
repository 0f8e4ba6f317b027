// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/caesar.h"
#include "ciphers/learn_texts.h"
#include "ciphers/morse.h"
#include "cli_support.h"
#include "process_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace cipherdesk;

namespace {

// The lines of a text between its opening line break and its closing spaces, or an empty
// list when the text does not have that frame.
QStringList inner_lines(const QString &text)
{
    const QString closing = QStringLiteral("\n        ");
    if (!text.startsWith(QLatin1Char('\n')) || !text.endsWith(closing))
        return {};
    return text.mid(1, text.size() - 1 - closing.size()).split(QLatin1Char('\n'));
}

QString strip_indent(const QString &line, int indent)
{
    return line.mid(indent);
}

// What every text must hold, line by line (1-based, as a reader counts them).
struct TextShape {
    LearnTopic topic;
    int lines;
    int indent;
    std::map<int, QString> exact;     // headings, lead-ins and other lines quoted whole
    std::map<int, QString> prefixes;  // list items and steps: their term and colon
};

const std::vector<TextShape> &shapes()
{
    static const std::vector<TextShape> all{
        {LearnTopic::App, 9, 12, {}, {}},
        {LearnTopic::Binary,
         23,
         12,
         {{1, "Binary Encryption of the Alphabet and Numbers:"},
          {9, "Binary Encryption and Decryption:"},
          {13, "To encrypt a message, you follow these steps:"},
          {18, "Decryption, on the other hand, reverses this process:"}},
         {{14, "Character Mapping: "},
          {15, "Concatenation: "},
          {16, "Encryption Key (Optional): "},
          {17, "Output: "},
          {19, "Decryption Key (If Used): "},
          {20, "Character Mapping: "},
          {21, "Output: "}}},
        {LearnTopic::Morse,
         20,
         12,
         {{1, "Morse Encryption and Decryption:"},
          {5, "Encryption (Encoding):"},
          {13, "Decryption (Decoding):"}},
         {{7, "Character Mapping: "},
          {9, "Spacing: "},
          {11, "Concatenation: "},
          {12, "Output: "},
          {15, "Segmentation: "},
          {16, "Character Lookup: "},
          {17, "Concatenation: "},
          {18, "Output: "}}},
        {LearnTopic::Caesars, 12, 12, {}, {{7, "Plain Text: \""}, {8, "Encrypted Text: \""}}},
        {LearnTopic::Enigma,
         20,
         0,
         {{4, "The Enigma Machine's Components:"},
          {10, "Operating the Enigma Machine:"},
          {11, "The operation involved:"},
          {15, "Complexity and Security:"},
          {18, "Cryptanalysis and Breaking the Enigma:"}},
         {{6, "Keyboard: "},
          {7, "Rotors: "},
          {8, "Reflector: "},
          {9, "Plugboard: "},
          {12, "a. Initial Setup: "},
          {13, "b. Encryption: "},
          {14, "c. Decryption: "}}},
        {LearnTopic::Aes,
         27,
         0,
         {{4, "AES Encryption Basics:"},
          {7, "Key Components:"},
          {8, "AES encryption involves:"},
          {13, "Encryption Process:"},
          {14, "AES encryption includes:"},
          {18, "Strengths and Security:"},
          {19, "AES is known for:"},
          {23, "Applications and Significance:"},
          {24, "AES is used in:"}},
         {{9, "Plaintext: "},
          {10, "Key: "},
          {11, "Cipher: "},
          {12, "Initialization Vector (IV): "},
          {15, "Key Expansion: "},
          {16, "Rounds: "},
          {17, "Ciphertext Generation: "},
          {20, "Strong Key Sizes: "},
          {21, "Robust Algorithm: "},
          {22, "Fixed Block Size: "},
          {25, "Secure Communication: "},
          {26, "Data Storage: "},
          {27, "Cryptographic Protocols: "}}},
    };
    return all;
}

QString line_of(LearnTopic topic, int number)
{
    for (const TextShape &shape : shapes())
        if (shape.topic == topic)
            return strip_indent(inner_lines(learn_text(topic)).value(number - 1), shape.indent);
    return QString();
}

}  // namespace

TEST(LearnTexts, EveryTextHasItsFrameLineCountAndIndentation)
{
    ASSERT_EQ(shapes().size(), kLearnTopics.size());
    for (const TextShape &shape : shapes()) {
        SCOPED_TRACE(learn_topic_name(shape.topic).toStdString());
        const QString &text = learn_text(shape.topic);
        const QStringList lines = inner_lines(text);
        ASSERT_EQ(lines.size(), shape.lines) << "framed by a line break and eight spaces";
        const QString margin(shape.indent, QLatin1Char(' '));
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            SCOPED_TRACE(i + 1);
            EXPECT_TRUE(line.startsWith(margin));
            const QString body = line.mid(shape.indent);
            EXPECT_FALSE(body.isEmpty());
            EXPECT_FALSE(body.at(0).isSpace()) << "indented by exactly " << shape.indent;
            EXPECT_FALSE(body.back().isSpace()) << "no trailing space";
        }
        // Shown in a label with the automatic format: any mark-up character could turn
        // the text into rich text or an entity.
        EXPECT_FALSE(text.contains(QLatin1Char('<')));
        EXPECT_FALSE(text.contains(QLatin1Char('&')));
        EXPECT_FALSE(text.contains(QLatin1Char('\t')));
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    }
}

TEST(LearnTexts, HeadingsLeadInsAndItemTermsStandWhereTheyBelong)
{
    for (const TextShape &shape : shapes()) {
        SCOPED_TRACE(learn_topic_name(shape.topic).toStdString());
        for (const auto &[number, expected] : shape.exact)
            EXPECT_EQ(line_of(shape.topic, number), expected) << "line " << number;
        for (const auto &[number, prefix] : shape.prefixes)
            EXPECT_TRUE(line_of(shape.topic, number).startsWith(prefix))
                << "line " << number << " should begin with " << prefix.toStdString() << ": "
                << line_of(shape.topic, number).toStdString();
    }
}

TEST(LearnTexts, AboutTextCarriesItsGlyphsAndExamples)
{
    const QString text = learn_text(LearnTopic::App);
    for (const QString &part : {
             QStringLiteral("encryption\U0001F5AE"),
             QStringLiteral("decryption\U0001F5B6"),
             QStringLiteral("learning\U0001F56E"),
             QStringLiteral("messages\U0001F5EB."),
             QStringLiteral("hacking\U0001F572"),
             QStringLiteral("warfare\U0001F6C7\U0001F6E6"),
             QStringLiteral("communication\U0001F5A7"),
             QStringLiteral("understanding\U0001F56E"),
         })
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_TRUE(line_of(LearnTopic::App, 1).contains(QStringLiteral("messages\U0001F5EB.")));
    EXPECT_TRUE(line_of(LearnTopic::App, 5).contains(QStringLiteral("[-]")));
    EXPECT_TRUE(line_of(LearnTopic::App, 5).contains(QStringLiteral("[?]")));
    EXPECT_TRUE(line_of(LearnTopic::App, 6)
                    .contains(QStringLiteral("\u00F1, \u00D1, ?, ., ,, [, (, \u00A1 and more")));
}

TEST(LearnTexts, BinaryExampleQuotesTheRealAsciiCodes)
{
    const QString line = line_of(LearnTopic::Binary, 7);
    const auto code = [](char c) {
        return QString::number(static_cast<int>(c), 2).rightJustified(8, QLatin1Char('0'));
    };
    EXPECT_TRUE(line.contains(QStringLiteral("'A'")));
    EXPECT_TRUE(line.contains(QLatin1Char('"') + code('A') + QLatin1Char('"')))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("'1'")));
    // The sentence's full stop stands inside the closing quotation mark.
    EXPECT_TRUE(line.endsWith(QLatin1Char('"') + code('1') + QStringLiteral(".\"")))
        << line.toStdString();
    EXPECT_TRUE(line_of(LearnTopic::Binary, 5)
                    .contains(QStringLiteral(
                        "ASCII (American Standard Code for Information Interchange)")));
}

TEST(LearnTexts, MorseExampleQuotesTheCodesOfTheProgramsTable)
{
    const QString line = line_of(LearnTopic::Morse, 8);
    // The letter's code is quoted alone; the digit's code is followed by the sentence's
    // full stop inside the closing quotation mark.
    const QRegularExpression letter(QStringLiteral("\"(A)\" is \"([.-]+)\""));
    const QRegularExpression digit(QStringLiteral("\"(1)\" is \"([.-]+)\\.\" "));
    for (const QRegularExpression &pattern : {letter, digit}) {
        const QRegularExpressionMatch match = pattern.match(line);
        ASSERT_TRUE(match.hasMatch())
            << pattern.pattern().toStdString() << " in " << line.toStdString();
        EXPECT_EQ(morse(match.captured(1)), match.captured(2) + QLatin1Char(' '));
    }
}

TEST(LearnTexts, CaesarExampleIsWhatTheShiftGives)
{
    const QRegularExpression shift_pattern(QStringLiteral("shift of (\\d),"));
    const QRegularExpressionMatch shift = shift_pattern.match(line_of(LearnTopic::Caesars, 5));
    ASSERT_TRUE(shift.hasMatch());
    const int n = shift.captured(1).toInt();

    const QRegularExpression plain_pattern(QStringLiteral("^Plain Text: \"([A-Z]{5})\"$"));
    const QRegularExpression cipher_pattern(QStringLiteral("^Encrypted Text: \"([A-Z]{5})\"$"));
    const QRegularExpressionMatch plain = plain_pattern.match(line_of(LearnTopic::Caesars, 7));
    const QRegularExpressionMatch cipher = cipher_pattern.match(line_of(LearnTopic::Caesars, 8));
    ASSERT_TRUE(plain.hasMatch());
    ASSERT_TRUE(cipher.hasMatch());
    EXPECT_EQ(cesar(plain.captured(1), n), cipher.captured(1));
    EXPECT_EQ(caesar_decrypt(cipher.captured(1), n), plain.captured(1));
    EXPECT_NE(plain.captured(1), cipher.captured(1));

    // The first example names three letters and what the same shift makes of them.
    const QRegularExpression pairs(QStringLiteral("\"([A-Z])\" becomes \"([A-Z])\""));
    int seen = 0;
    for (auto it = pairs.globalMatch(line_of(LearnTopic::Caesars, 5)); it.hasNext(); ++seen) {
        const QRegularExpressionMatch pair = it.next();
        EXPECT_EQ(cesar(pair.captured(1), n), pair.captured(2));
    }
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(line_of(LearnTopic::Caesars, 5).endsWith(QStringLiteral("and so on.")));

    const QString line9 = line_of(LearnTopic::Caesars, 9);
    EXPECT_TRUE(line9.contains(cipher.captured(1)) && line9.contains(plain.captured(1)));
    // The glyph follows "weak" directly and two spaces follow the glyph.
    EXPECT_TRUE(line_of(LearnTopic::Caesars, 10).contains(QStringLiteral("weak\U0001F5F7  by")));
    EXPECT_TRUE(line_of(LearnTopic::Caesars, 4).contains(QStringLiteral("\"key\" or \"shift\"")));
}

TEST(LearnTexts, HistoryIsNamedRightly)
{
    EXPECT_TRUE(line_of(LearnTopic::Caesars, 2).contains(QStringLiteral("Julius Caesar")));
    EXPECT_TRUE(line_of(LearnTopic::Enigma, 2).contains(QStringLiteral("Arthur Scherbius")));
    EXPECT_TRUE(line_of(LearnTopic::Enigma, 2).contains(QStringLiteral("World War II")));
    EXPECT_TRUE(line_of(LearnTopic::Enigma, 20).contains(QStringLiteral("Bombe")));
    EXPECT_TRUE(line_of(LearnTopic::Enigma, 20).contains(QStringLiteral("WWII")));
    EXPECT_TRUE(line_of(LearnTopic::Aes, 1)
                    .startsWith(QStringLiteral("The Advanced Encryption Standard (AES)")));
    for (int step : {13, 14})
        EXPECT_TRUE(line_of(LearnTopic::Enigma, step).contains(QStringLiteral(" -> ")));
}

TEST(LearnTexts, TopicNamesRoundTrip)
{
    for (const LearnTopic topic : kLearnTopics)
        EXPECT_EQ(learn_topic_from_name(learn_topic_name(topic)), topic);
    for (const char *name : {"", "rsa", "App", "app ", "caesar"})
        EXPECT_FALSE(learn_topic_from_name(QString::fromLatin1(name))) << name;
}

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

}  // namespace

TEST(LearnCli, PrintsEachTextExactly)
{
    for (const LearnTopic topic : kLearnTopics) {
        const QString name = learn_topic_name(topic);
        SCOPED_TRACE(name.toStdString());
        const cipherdesk::testing::CliResult plain =
            cipherdesk::testing::run_cli({QStringLiteral("learn"), name});
        EXPECT_EQ(plain.status, cli::kSuccess);
        EXPECT_EQ(plain.out, utf8(learn_text(topic)) + "\n");
        EXPECT_TRUE(plain.err.isEmpty());
        const cipherdesk::testing::CliResult bare =
            cipherdesk::testing::run_cli({QStringLiteral("learn"), name, QStringLiteral("-n")});
        EXPECT_EQ(bare.status, cli::kSuccess);
        EXPECT_EQ(bare.out, utf8(learn_text(topic)));
    }
}

TEST(LearnCli, RefusesUnknownTopicsAndStrayArguments)
{
    const std::vector<QStringList> bad{
        {QStringLiteral("learn")},
        {QStringLiteral("learn"), QStringLiteral("rsa")},
        {QStringLiteral("learn"), QStringLiteral("AES")},
        {QStringLiteral("learn"), QStringLiteral("aes"), QStringLiteral("--text"),
         QStringLiteral("x")},
        {QStringLiteral("learn"), QStringLiteral("aes"), QStringLiteral("extra")},
    };
    for (const QStringList &args : bad) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const cipherdesk::testing::CliResult result = cipherdesk::testing::run_cli(args);
        EXPECT_EQ(result.status, cli::kUsage);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(
            result.err.endsWith("\nTry 'cipherdesk-cli learn --help' for more information.\n"))
            << result.err.toStdString();
    }
    const cipherdesk::testing::CliResult help =
        cipherdesk::testing::run_cli({QStringLiteral("learn"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, cli::kSuccess);
    EXPECT_TRUE(help.out.contains("learn app|binary|morse|caesars|enigma|aes"));
}

TEST(LearnCli, BuiltToolWritesTheGlyphsAsUtf8)
{
    const cipherdesk::testing::ProcessResult result = cipherdesk::testing::run_program(
        QStringLiteral(CIPHERDESK_CLI_PATH), {QStringLiteral("learn"), QStringLiteral("app")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, utf8(learn_text(LearnTopic::App)) + "\n");
    EXPECT_TRUE(result.err.isEmpty());
}
