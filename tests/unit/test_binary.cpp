// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/binary.h"

#include <QString>

#include <gtest/gtest.h>

using namespace cipherdesk;

namespace {

// Checks a writer that turns each code point into its binary digits in square brackets, and the
// reader that turns such groups back into text. The writer copies a plain space as it is and the
// reader drops whatever stands outside a group, so a round trip loses the spaces. This helper
// makes that expected result by removing U+0020 alone. Tables of fixed examples pin both
// directions first, then come surrogates, round trips and inputs a million characters long. The
// tests share no state and can run in any order.
QString without_spaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

}  // namespace

// Digits are written without padding, so a group's length follows the value: "!" is 33 and gives
// the six digits 100001, a line feed is 10 and gives 1010, and U+1F600 takes seventeen.
TEST(Binary, WorkedExamples)
{
    struct Case {
        QString text;
        QString written;
        QString read_back;
    };
    const Case cases[] = {
        {QStringLiteral("A"), QStringLiteral("[1000001]"), QStringLiteral("A")},
        {QStringLiteral("A B"), QStringLiteral("[1000001] [1000010]"), QStringLiteral("AB")},
        {QStringLiteral("Hi!"), QStringLiteral("[1001000][1101001][100001]"),
         QStringLiteral("Hi!")},
        {QStringLiteral("\n"), QStringLiteral("[1010]"), QStringLiteral("\n")},
        {QStringLiteral("\t"), QStringLiteral("[1001]"), QStringLiteral("\t")},
        {QStringLiteral("\U0001F600"), QStringLiteral("[11111011000000000]"),
         QStringLiteral("\U0001F600")},
        {QStringLiteral("\U0010FFFF"), QStringLiteral("[100001111111111111111]"),
         QStringLiteral("\U0010FFFF")},
        {QString(QChar(u'\0')), QStringLiteral("[0]"), QString(QChar(u'\0'))},
        {QStringLiteral(" "), QStringLiteral(" "), QString()},
        {QStringLiteral("   "), QStringLiteral("   "), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_EQ(binary(c.text), c.written);
        // Reads the table's own text, not what binary() returned, so a fault in the writer cannot
        // hide or cause one in the reader.
        EXPECT_EQ(decrypt_binary(c.written), c.read_back);
    }
}

// A group runs from a "[" to the first "]" on the same line, and its content is then taken or
// refused as a whole. In "[[1000001]]" the content is "[1000001", which is no number, and the
// inner bracket gets no second try. Exactly one space between brackets reads as a space, while two
// spaces or a tab give nothing.
TEST(Binary, ReaderPicksGroupsOutOfAnyText)
{
    struct Case {
        QString input;
        QString read;
    };
    // A null QString compares equal to an empty one, so these rows ask for no characters, not for
    // a null result.
    const QString nothing;
    const QString A = QStringLiteral("A");
    const Case cases[] = {
        {QStringLiteral("[1000001][ ][1000010]"), QStringLiteral("A B")},
        {QStringLiteral("Binary Encrypted Text: [1001000][1101001]"), QStringLiteral("Hi")},
        {QStringLiteral("no groups here"), nothing},
        // What the whole-number rule accepts.
        {QStringLiteral("[ 1000001 ]"), A},
        {QStringLiteral("[+1000001]"), A},
        {QStringLiteral("[0b1000001]"), A},
        {QStringLiteral("[0B1000001]"), A},
        {QStringLiteral("[0b_1000001]"), A},
        {QStringLiteral("[1_000_001]"), A},
        {QStringLiteral("[0001000001]"), A},
        {QStringLiteral("[\r1000001\t]"), A},  // a carriage return may stand inside a group
        {QStringLiteral("[\u0661\u0660\u0660\u0660\u0660\u0660\u0661]"), A},  // Arabic-Indic
        {QStringLiteral("[-0]"), QString(QChar(u'\0'))},
        // What it refuses, quietly.
        {QStringLiteral("[-1000001]"), nothing},
        {QStringLiteral("[2]"), nothing},
        {QStringLiteral("[]"), nothing},
        {QStringLiteral("[  ]"), nothing},
        {QStringLiteral("[\t]"), nothing},
        {QStringLiteral("[1__0]"), nothing},
        {QStringLiteral("[_1]"), nothing},
        {QStringLiteral("[1_]"), nothing},
        {QStringLiteral("[0b__1]"), nothing},
        {QStringLiteral("[0x41]"), nothing},
        {QStringLiteral("[1\u00B9]"), nothing},                // superscript one is no Nd digit
        {QStringLiteral("[100010000000000000000]"), nothing},  // 0x110000
        {QStringLiteral("[") + QString(40, QLatin1Char('1')) + QStringLiteral("]"), nothing},
        // How groups are found.
        {QStringLiteral("[[1000001]]"), nothing},
        {QStringLiteral("[1000001"), nothing},
        {QStringLiteral("[100\n0001]"), nothing},
        {QStringLiteral("[abc\n[1000001]"), A},  // an unclosed "[" on one line, a group on the next
        {QStringLiteral("[\n[1000001]x]"), A},
        {QStringLiteral("]][1000001]["), A},
        {QStringLiteral("[1000001][1000010"), A},
        {QStringLiteral("[1000001]]\n[1000010]"), QStringLiteral("AB")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(decrypt_binary(c.input), c.read);
    }
}

TEST(Binary, ReaderGivesSurrogateNumbersAsSingleUnits)
{
    const QString lone = decrypt_binary(QStringLiteral("[1101100000000000]"));
    // An assertion that ends the test, because at(0) below needs a character to be there.
    ASSERT_EQ(lone.size(), 1);
    EXPECT_EQ(lone.at(0).unicode(), 0xD800);
    EXPECT_EQ(decrypt_binary(QStringLiteral("[1101111111111111]x")), QString(QChar(0xDFFF)));
    // A high and a low surrogate group side by side make a pair again.
    EXPECT_EQ(decrypt_binary(QStringLiteral("[1101100000111101][1101111000000000]")),
              QStringLiteral("\U0001F600"));
}

TEST(Binary, ReadingWrittenTextGivesItBackWithoutSpaces)
{
    // In the fourth text the space keeps the two surrogates apart, so they are written as two
    // groups. Once it is dropped they stand side by side, in the expected text as well. Brackets
    // in the third text are written as groups themselves, so its "[1000001]" comes back as nine
    // characters and not as "A".
    const QString texts[] = {
        QStringLiteral("The quick brown fox, 1929!\n\tjumps"),
        QStringLiteral("Caf\u00E9 \u6F22\u5B57 \U0001F600\U0001F510 \u200F\u202E"),
        QStringLiteral("[1000001] ] [ [-] \r\n"),
        QString(QChar(u'\0')) + QChar(0xD800) + QLatin1Char(' ') + QChar(0xDFFF),
        QStringLiteral("\u00A0\u2028\u3000 "),
    };
    for (const QString &text : texts) {
        EXPECT_EQ(decrypt_binary(binary(text)), without_spaces(text)) << text.toStdString();
        // The label holds no brackets, so its letters and spaces all fall outside the groups.
        EXPECT_EQ(decrypt_binary(QStringLiteral("Binary Encrypted Text: ") + binary(text)),
                  without_spaces(text));
    }
}

TEST(Binary, WriterGivesOneGroupPerCodePoint)
{
    const QString written = binary(QStringLiteral("\U0001F600x\u00E9"));
    // The text is four UTF-16 units but three code points: the pair for U+1F600 must share one
    // group.
    EXPECT_EQ(written.count(QLatin1Char('[')), 3);
    // A lone surrogate is written as its own value.
    EXPECT_EQ(binary(QString(QChar(0xD800))), QStringLiteral("[1101100000000000]"));
}

TEST(Binary, ReaderSurvivesHostileInput)
{
    const int count = 1000000;
    // No bracket here is ever closed. Scanning on to the end from each one would take about half a
    // million million steps.
    EXPECT_EQ(decrypt_binary(QString(count, QLatin1Char('['))), QString());
    EXPECT_EQ(decrypt_binary(QString(count, QLatin1Char('[')) + QStringLiteral("\n[1000001]")),
              QStringLiteral("A"));
    // A million digits: far beyond the last code point, unless they are leading zeros.
    EXPECT_EQ(decrypt_binary(QStringLiteral("[") + QString(count, QLatin1Char('1')) +
                             QStringLiteral("][1000001]")),
              QStringLiteral("A"));
    // The value decides, not the number of digits: 1,000,007 digits still make 65.
    EXPECT_EQ(decrypt_binary(QStringLiteral("[") + QString(count, QLatin1Char('0')) +
                             QStringLiteral("1000001]")),
              QStringLiteral("A"));
}
