// SPDX-License-Identifier: GPL-3.0-or-later
// The engines classify characters by Qt's Unicode data: Qt 5.15 has Unicode 13.0, Qt 6.4
// has Unicode 14.0. Characters first assigned in 14.0 are unassigned (category Cn) under
// Qt 5, so they pass through the Caesar shift, are not digits of a key, and are written
// as "[-]" by the Morse writer; under Qt 6 they are letters and digits like any other.
// Expected categories are those of Unicode 14.0 (Python's unicodedata 14.0.0 agrees).

#include "ciphers/caesar.h"
#include "ciphers/morse.h"

#include <QChar>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <optional>

using namespace cipherdesk;

namespace {

bool has_unicode_14()
{
    return QChar::currentUnicodeVersion() > QChar::Unicode_13_0;
}

QString text_of(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

struct Case {
    char32_t cp;
    const char *what;
    int key;
    char shifted;  // the Caesar result under Unicode 14.0, worked by hand
};

// Letters new in Unicode 14.0, moved into A to Z (Lu) or a to z (Ll, Lo) at their distance
// from 65 or 97: U+10570 - 65 = 66863 = 17 mod 26, so key 0 gives 'R'; and so on.
const Case kNewLetters[] = {
    {0x10570, "VITHKUQI CAPITAL LETTER A (Lu)", 0, 'R'},
    {0x10597, "VITHKUQI SMALL LETTER A (Ll)", 0, 'y'},
    {0x1DF00, "LATIN SMALL LETTER FENG DIGRAPH WITH TRILL (Ll)", 0, 'p'},
    {0x1E290, "TOTO LETTER PA (Lo)", 3, 'u'},
};

}  // namespace

TEST(UnicodeVersion, QtFiveHasUnicodeThirteenAndQtSixNewer)
{
    if (QT_VERSION < QT_VERSION_CHECK(6, 0, 0))
        EXPECT_EQ(QChar::currentUnicodeVersion(), QChar::Unicode_13_0);
    else
        EXPECT_TRUE(has_unicode_14());
}

TEST(UnicodeVersion, LettersNewInUnicodeFourteenAreShiftedOnlyWhereQtKnowsThem)
{
    for (const Case &c : kNewLetters) {
        SCOPED_TRACE(c.what);
        const QString letter = text_of(c.cp);
        const QString expected = has_unicode_14() ? QString(QLatin1Char(c.shifted)) : letter;
        EXPECT_EQ(cesar(letter, c.key), expected);
        // One character in, one out, either way.
        EXPECT_EQ(cesar(letter, c.key).toUcs4().size(), 1);
    }
}

TEST(UnicodeVersion, DigitsNewInUnicodeFourteenCountInKeysOnlyWhereQtKnowsThem)
{
    const QString tangsa_three = text_of(0x16AC3);                   // TANGSA DIGIT THREE
    const QString tangsa_ten = text_of(0x16AC1) + text_of(0x16AC0);  // TANGSA DIGITS ONE, ZERO
    if (has_unicode_14()) {
        EXPECT_EQ(read_caesar_key(tangsa_three), std::optional<int>(3));
        EXPECT_EQ(read_caesar_key(tangsa_ten), std::optional<int>(10));
    } else {
        EXPECT_EQ(read_caesar_key(tangsa_three), std::nullopt);
        EXPECT_EQ(read_caesar_key(tangsa_ten), std::nullopt);
    }
}

TEST(UnicodeVersion, MorseWritesASpaceForNewAlphanumericsAndTheMarkerForUnassigned)
{
    // A letter or digit without a code gives one space; an unassigned character "[-]".
    const QString expected = has_unicode_14() ? QStringLiteral(" ") : QStringLiteral("[-]");
    EXPECT_EQ(morse(text_of(0x10570)), expected);  // VITHKUQI CAPITAL LETTER A
    EXPECT_EQ(morse(text_of(0x16AC3)), expected);  // TANGSA DIGIT THREE
    // U+11F50 is unassigned in both: the marker under either Qt.
    EXPECT_EQ(morse(text_of(0x11F50)), QStringLiteral("[-]"));
}
