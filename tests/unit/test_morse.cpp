// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/morse.h"

#include <QString>

#include <gtest/gtest.h>

using namespace cipherdesk;

namespace {

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

// True when text holds only a to z, 0 to 9 and spaces.
bool only_reader_alphabet(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' '))
            return false;
    }
    return true;
}

}  // namespace

TEST(Morse, WritesTheInternationalCodeOfEveryLetterAndDigit)
{
    // Written out independently of the engine's table, from ITU-R M.1677-1.
    const QString expected = QStringLiteral(
        ".- -... -.-. -.. . ..-. --. .... .. .--- -.- .-.. -- -. --- .--. --.- .-. ... - ..- "
        "...- .-- -..- -.-- --.. ----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----. ");
    EXPECT_EQ(morse(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")), expected);
    EXPECT_EQ(morse(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")), expected);
    // And the reader knows each code: a symbol, then the spaces of the token and of the
    // empty token after the last space.
    const QString symbols = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (const QChar symbol : symbols)
        EXPECT_EQ(decrypt_morse(morse(QString(symbol))), QString(symbol) + spaces(3));
}

TEST(Morse, WorkedExamples)
{
    struct Case {
        QString text;
        QString written;
        QString read_back;
    };
    const Case cases[] = {
        {QStringLiteral("SOS"), QStringLiteral("... --- ... "), QStringLiteral("s o s   ")},
        {QStringLiteral("A B"), QStringLiteral(".-  -... "), QStringLiteral("a   b   ")},
        {QStringLiteral("A."), QStringLiteral(".- [-]"), QStringLiteral("a    ")},
        {QStringLiteral("Hi!"), QStringLiteral(".... .. [-]"), QStringLiteral("h i    ")},
        {QString(), QString(), spaces(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(morse(c.text), c.written);
        EXPECT_EQ(decrypt_morse(c.written), c.read_back);
    }
}

TEST(Morse, WriterGivesALoneSpaceToLettersAndNumbersWithoutACode)
{
    struct Case {
        QString text;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("\u00E9"), spaces(1)},                    // precomposed é
        {QStringLiteral("\u00DF"), spaces(1)},                    // ß
        {QStringLiteral("\u03A9\u0436\u6F22"), spaces(3)},        // Greek, Cyrillic, CJK
        {QStringLiteral("\uFF21\uFF11"), spaces(2)},              // full-width A and 1
        {QStringLiteral("\u0663\u00B2\u00BD\u216B"), spaces(4)},  // Arabic-Indic 3, ², ½, Ⅻ
        {QStringLiteral("\U0001D400"), spaces(1)},                // one letter outside the BMP
        {QStringLiteral("\u0130"), spaces(1)},               // İ lower-cases to two characters
        {QStringLiteral("\u212A"), QStringLiteral("-.- ")},  // KELVIN SIGN lower-cases to k
        {QStringLiteral("\u212Ai"), QStringLiteral("-.- .. ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(morse(c.text), c.written);
    }
}

TEST(Morse, WriterMarksEverythingElse)
{
    struct Case {
        QString text;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("\n"), QStringLiteral("[-]")},
        {QStringLiteral("\t"), QStringLiteral("[-]")},
        {QStringLiteral("\u00A0"), QStringLiteral("[-]")},  // only U+0020 is a space
        {QStringLiteral("e\u0301"), QStringLiteral(". [-]")},
        {QStringLiteral("a.b"), QStringLiteral(".- [-]-... ")},
        {QStringLiteral("\U0001F600"), QStringLiteral("[-]")},  // one symbol, one marker
        {QStringLiteral("\u200F"), QStringLiteral("[-]")},
        {QString(QChar(u'\0')), QStringLiteral("[-]")},
        {QString(QChar(0xD800)) + QLatin1Char('e'), QStringLiteral("[-]. ")},
        {QStringLiteral("[-]"), QStringLiteral("[-][-][-]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(morse(c.text), c.written);
    }
}

TEST(Morse, ReaderCutsAtSpacesAndMarkers)
{
    struct Case {
        QString code;
        QString read;
    };
    const Case cases[] = {
        {QStringLiteral("-- --- .-. ... ."), QStringLiteral("m o r s e ")},
        {QStringLiteral("[-]"), spaces(3)},
        {QStringLiteral("[-]-..."), QStringLiteral(" b ")},
        {QStringLiteral("...---..."), spaces(1)},
        {QStringLiteral(" "), spaces(4)},
        {QStringLiteral("  "), spaces(6)},
        {QStringLiteral(".-[-][-]-..."), QStringLiteral("a b ")},  // two markers: an empty piece
        {QStringLiteral("[-[-]"), spaces(2)},  // the piece "[-" gives nothing, then an empty piece
        {QStringLiteral(".-\n-..."), spaces(1)},  // a line feed stays inside the piece
        {QStringLiteral(".-\t"), spaces(1)},
        {QStringLiteral(".-|?|"), spaces(1)},
        {QStringLiteral("......"), spaces(1)},   // longer than any code
        {QStringLiteral(".\u2024"), spaces(1)},  // a dot leader is not a dot
        {QStringLiteral("-.- -.-"), QStringLiteral("k k ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(decrypt_morse(c.code), c.read);
    }
}

TEST(Morse, ReaderWritesOnlyLowerCaseLettersDigitsAndSpaces)
{
    const QString inputs[] = {
        QStringLiteral("ABC xyz 123 !?"),
        QStringLiteral("\U0001F600 \u00E9 \u212A [-] |?|"),
        QString(QChar(0xD800)) + QStringLiteral(" .- ") + QChar(u'\0'),
        morse(QStringLiteral("Caf\u00E9 \u6F22\u5B57 \U0001F600 0123456789\nThe End.")),
    };
    for (const QString &input : inputs) {
        const QString read = decrypt_morse(input);
        EXPECT_TRUE(only_reader_alphabet(read)) << read.toStdString();
        EXPECT_FALSE(read.isEmpty());
    }
}

TEST(Morse, ReaderHandlesAMillionSpaces)
{
    // Every space gives an empty token: one space for its piece and one of its own.
    const int count = 1000000;
    EXPECT_EQ(decrypt_morse(spaces(count)), spaces(2 * count + 2));
}
