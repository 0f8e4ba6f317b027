// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/caesar.h"
#include "ciphers/text.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>

using namespace cipherdesk;

namespace {

// Text holding A to Z, a to z and everything that must pass through unchanged.
const QString kAsciiText =
    QStringLiteral("The Quick Brown Fox, 1929!\n\tjumps over: the LAZY dog.");

}  // namespace

TEST(Caesar, ShiftsAsciiLettersAndKeepsCase)
{
    struct Case {
        QString text;
        int key;
        QString encrypted;
    };
    const Case cases[] = {
        {QStringLiteral("Hello, World!"), 3, QStringLiteral("Khoor, Zruog!")},
        {QStringLiteral("xyz XYZ"), 3, QStringLiteral("abc ABC")},
        {QStringLiteral("abc ABC"), -1, QStringLiteral("zab ZAB")},
        {QStringLiteral("abc"), 25, QStringLiteral("zab")},
        {QStringLiteral("abc"), 26, QStringLiteral("abc")},
        {QStringLiteral("abc"), 27, QStringLiteral("bcd")},
        {QStringLiteral("abc"), -27, QStringLiteral("zab")},
        {QStringLiteral("HELLO"), 13, QStringLiteral("URYYB")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " key " + std::to_string(c.key));
        EXPECT_EQ(cesar(c.text, c.key), c.encrypted);
        EXPECT_EQ(caesar_decrypt(c.encrypted, c.key), c.text);
    }
}

TEST(Caesar, MovesEveryOtherLetterIntoAsciiByItsDistanceFromTheBase)
{
    // Upper-case letters (Lu) count from 'A', every other letter from 'a'.
    struct Case {
        QString letter;
        QString key0;
        QString key3;
    };
    const Case cases[] = {
        {QStringLiteral("\u00C9"), QStringLiteral("G"), QStringLiteral("J")},  // É, Lu
        {QStringLiteral("\u00E9"), QStringLiteral("g"), QStringLiteral("j")},  // é, Ll
        {QStringLiteral("\u00DF"), QStringLiteral("w"), QStringLiteral("z")},  // ß, Ll
        {QStringLiteral("\u01C5"), QStringLiteral("s"), QStringLiteral("v")},  // ǅ, Lt
        {QStringLiteral("\u02B0"), QStringLiteral("t"), QStringLiteral("w")},  // ʰ, Lm
        {QStringLiteral("\u05D0"), QStringLiteral("n"), QStringLiteral("q")},  // Hebrew, Lo
        {QStringLiteral("\u0627"), QStringLiteral("w"), QStringLiteral("z")},  // Arabic, Lo
        {QStringLiteral("\u6F22"), QStringLiteral("n"), QStringLiteral("q")},  // CJK, Lo
        {QStringLiteral("\U0001D400"), QStringLiteral("N"),
         QStringLiteral("Q")},  // outside BMP, Lu
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter.toStdString());
        EXPECT_EQ(cesar(c.letter, 0), c.key0);
        EXPECT_EQ(cesar(c.letter, 26), c.key0);
        EXPECT_EQ(cesar(c.letter, 3), c.key3);
        // Decryption brings back the ASCII letter, not the one typed.
        EXPECT_EQ(caesar_decrypt(c.key3, 3), c.key0);
        // Decrypting the letter itself moves it too, into the same range.
        EXPECT_EQ(caesar_decrypt(c.letter, 0), c.key0);
    }
}

TEST(Caesar, LeavesEverythingButLettersUnchanged)
{
    const QString others[] = {
        QString(),
        QStringLiteral("0123456789"),
        QStringLiteral("\u0663\uFF11\u096A"),   // Arabic-Indic, full-width, Devanagari digits
        QStringLiteral("\u216B\u00B2\u00BD"),   // Nl and No: Roman twelve, superscript two, ½
        QStringLiteral(" \t\n\r\u00A0\u2028"),  // spaces and breaks
        QStringLiteral("!?.,;:-_[]{}()<>\"'\\/@#$%^&*"),
        QStringLiteral("\u0301\u0308"),          // combining marks
        QStringLiteral("\U0001F600\U0001F510"),  // emoji outside the BMP
        QStringLiteral("\u200F\u200E\u202E"),    // direction marks
        // NUL and lone surrogates of both kinds
        QString(QChar(u'\0')) + QChar(0xD800) + QLatin1Char('1') + QChar(0xDC00),
    };
    for (const QString &text : others) {
        for (const int key : {0, 1, 13, 25, -7, INT_MAX, INT_MIN}) {
            EXPECT_EQ(cesar(text, key), text) << "key " << key;
            EXPECT_EQ(caesar_decrypt(text, key), text) << "key " << key;
        }
    }
}

TEST(Caesar, LoneSurrogatesPassAsSingleUnits)
{
    // Reversed pair order: two lone surrogates, each copied, around a shifted letter.
    const QString text = QString(QChar(0xDC00)) + QLatin1Char('a') + QChar(0xD800);
    const QString expected = QString(QChar(0xDC00)) + QLatin1Char('b') + QChar(0xD800);
    EXPECT_EQ(cesar(text, 1), expected);
}

TEST(Caesar, KeepsCombiningAccentsAndTheCodePointCount)
{
    EXPECT_EQ(cesar(QStringLiteral("e\u0301"), 1), QStringLiteral("f\u0301"));
    const QString mixed = QStringLiteral("\u00C9e\u0301 \U0001D400\U0001F600x");
    for (const int key : {0, 5, -11}) {
        const QString encrypted = cesar(mixed, key);
        EXPECT_EQ(code_point_count(encrypted), code_point_count(mixed));
        EXPECT_EQ(code_point_count(caesar_decrypt(mixed, key)), code_point_count(mixed));
    }
    // One letter outside the BMP is one character, and becomes one.
    EXPECT_EQ(cesar(QStringLiteral("\U0001D400"), 1).size(), 1);
}

TEST(Caesar, KeysAreReducedByFlooredRemainder)
{
    for (int key = -60; key <= 60; ++key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(cesar(kAsciiText, key), cesar(kAsciiText, key + 26));
        EXPECT_EQ(cesar(kAsciiText, key), cesar(kAsciiText, key - 52));
        // Encrypting with n is decrypting with -n.
        EXPECT_EQ(cesar(kAsciiText, key), caesar_decrypt(kAsciiText, -key));
        EXPECT_EQ(caesar_decrypt(cesar(kAsciiText, key), key), kAsciiText);
    }
    // The extremes of int reduce without overflow: INT_MAX = 2147483647 = 26 * 82595524 + 23.
    EXPECT_EQ(cesar(QStringLiteral("a"), INT_MAX), QStringLiteral("x"));
    // INT_MIN = -2147483648, whose floored remainder is 26 - 24 = 2.
    EXPECT_EQ(cesar(QStringLiteral("a"), INT_MIN), QStringLiteral("c"));
    EXPECT_EQ(caesar_decrypt(QStringLiteral("c"), INT_MIN), QStringLiteral("a"));
}

TEST(CaesarKey, ReadsWholeNumbersAsTheirRemainderModulo26)
{
    struct Case {
        QString key;
        int remainder;
    };
    const Case cases[] = {
        {QStringLiteral("3"), 3},
        {QStringLiteral("0"), 0},
        {QStringLiteral("26"), 0},
        {QStringLiteral("29"), 3},
        {QStringLiteral("-1"), 25},
        {QStringLiteral("-26"), 0},
        {QStringLiteral("-27"), 25},
        {QStringLiteral("+4"), 4},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("007"), 7},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("7\n"), 7},
        {QStringLiteral("\u3000\u00A07\u2029"), 7},
        {QStringLiteral("1_0"), 10},
        {QStringLiteral("1_000_001"), 1000001 % 26},
        {QStringLiteral("\u0663"), 3},         // Arabic-Indic three
        {QStringLiteral("\uFF11\uFF12"), 12},  // full-width twelve
        {QStringLiteral("\u0661_\u0665"), 15},
        {QStringLiteral("1234567890123456789012345678901234567890"), 10},
        {QStringLiteral("-1234567890123456789012345678901234567890"), 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const std::optional<int> key = read_caesar_key(c.key);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(*key, c.remainder);
    }
}

TEST(CaesarKey, RefusesTextsThatAreNotWholeNumbers)
{
    const QString refused[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\n"),
        QStringLiteral("+"),
        QStringLiteral("-"),
        QStringLiteral("- 1"),
        QStringLiteral("1 2"),
        QStringLiteral("1__0"),
        QStringLiteral("_1"),
        QStringLiteral("1_"),
        QStringLiteral("1.0"),
        QStringLiteral("1e3"),
        QStringLiteral("0x10"),
        QStringLiteral("0b1"),
        QStringLiteral("\u00B2"),  // superscript two is No, not Nd
        QStringLiteral("three"),
        QStringLiteral("3\u0000"),
        QStringLiteral("\u200F3"),  // a direction mark is not white space
    };
    for (const QString &text : refused)
        EXPECT_FALSE(read_caesar_key(text).has_value()) << text.toStdString();
}

TEST(CaesarKey, ReadsAMillionDigitKey)
{
    // 10^999999 mod 26 is 12.
    const QString key = QStringLiteral("1") + QString(999999, QLatin1Char('0'));
    EXPECT_EQ(read_caesar_key(key), 12);
    EXPECT_EQ(read_caesar_key(QStringLiteral("-") + key), 14);
    EXPECT_FALSE(read_caesar_key(key + QStringLiteral("_")).has_value());
}
