// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

using namespace cipherdesk;

namespace {

// Checks the text helpers the ciphers build on: reading whole numbers, walking code points,
// splitting at white space, upper-casing, and strict or lossy UTF-8 conversion. The tests share no
// state, so they can run in whatever order. The larger ones loop over a table of inputs and
// expected results, with a trace that names the failing row, while the long-number tests work out
// the expected remainder by separate arithmetic. Functions that are inverses are also run back to
// back, so text taken apart or encoded must come back unchanged.
struct NumberCase {
    QString text;
    NumberBase base;
    bool valid;
    // The defaults let a rejected row stop at its valid flag; the loop skips both fields for such
    // rows.
    bool negative = false;
    std::uint64_t magnitude = 0;
};

}  // namespace

// The accepted form is optional white space at both ends, at most one sign directly before the
// number, and decimal digits of any script with single underscores between them. Base 2 also takes
// a 0b prefix in either case, which one underscore may follow. Minus zero must come back as not
// negative.
TEST(WholeNumber, AcceptsAndRejectsByTheRule)
{
    const QString arabic_indic_42 = QStringLiteral("\u0664\u0662");
    const QString full_width_7 = QStringLiteral("\uFF17");
    // In a QString this digit is a surrogate pair, so a reader that looked at one 16-bit unit at a
    // time would find no digit here.
    const QString bold_digit_9 = QStringLiteral("\U0001D7D7");  // outside the BMP, Nd
    const std::vector<NumberCase> cases = {
        {QStringLiteral("0"), NumberBase::Decimal, true, false, 0},
        {QStringLiteral("42"), NumberBase::Decimal, true, false, 42},
        {QStringLiteral("+42"), NumberBase::Decimal, true, false, 42},
        {QStringLiteral("-42"), NumberBase::Decimal, true, true, 42},
        {QStringLiteral("-0"), NumberBase::Decimal, true, false, 0},
        {QStringLiteral("007"), NumberBase::Decimal, true, false, 7},
        {QStringLiteral(" \t42\n"), NumberBase::Decimal, true, false, 42},
        {QStringLiteral("\u3000 42\u2028"), NumberBase::Decimal, true, false, 42},
        {QStringLiteral("\u00A042\u0085"), NumberBase::Decimal, true, false, 42},
        {QStringLiteral("1_000"), NumberBase::Decimal, true, false, 1000},
        {QStringLiteral("1_0_0"), NumberBase::Decimal, true, false, 100},
        {arabic_indic_42, NumberBase::Decimal, true, false, 42},
        {full_width_7, NumberBase::Decimal, true, false, 7},
        {bold_digit_9, NumberBase::Decimal, true, false, 9},
        {QString(), NumberBase::Decimal, false},
        {QStringLiteral("   "), NumberBase::Decimal, false},
        {QStringLiteral("\n"), NumberBase::Decimal, false},
        {QStringLiteral("+"), NumberBase::Decimal, false},
        {QStringLiteral("- 4"), NumberBase::Decimal, false},
        {QStringLiteral("--4"), NumberBase::Decimal, false},
        {QStringLiteral("4 2"), NumberBase::Decimal, false},
        {QStringLiteral("4.0"), NumberBase::Decimal, false},
        {QStringLiteral("4e2"), NumberBase::Decimal, false},
        {QStringLiteral("0b1"), NumberBase::Decimal, false},
        {QStringLiteral("1__0"), NumberBase::Decimal, false},
        {QStringLiteral("_10"), NumberBase::Decimal, false},
        {QStringLiteral("10_"), NumberBase::Decimal, false},
        {QStringLiteral("\u00B2"), NumberBase::Decimal, false},   // superscript two is No
        {QStringLiteral("\u2167"), NumberBase::Decimal, false},   // Roman numeral eight is Nl
        {QStringLiteral("\u001C4"), NumberBase::Decimal, false},  // not White_Space
        {QStringLiteral("4\u200B"), NumberBase::Decimal, false},  // zero width space is not either
        {QStringLiteral("101"), NumberBase::Binary, true, false, 5},
        {QStringLiteral("0b101"), NumberBase::Binary, true, false, 5},
        {QStringLiteral("0B101"), NumberBase::Binary, true, false, 5},
        {QStringLiteral("0b_101"), NumberBase::Binary, true, false, 5},
        {QStringLiteral("-0b1_01"), NumberBase::Binary, true, true, 5},
        {QStringLiteral(" +1 "), NumberBase::Binary, true, false, 1},
        {QStringLiteral("\u0661\u0660"), NumberBase::Binary, true, false, 2},
        {QStringLiteral("\u0660b1"), NumberBase::Binary, true, false, 1},  // Arabic-Indic zero
        {QStringLiteral("0b"), NumberBase::Binary, false},
        {QStringLiteral("0b_"), NumberBase::Binary, false},
        {QStringLiteral("0b__1"), NumberBase::Binary, false},
        {QStringLiteral("_0b1"), NumberBase::Binary, false},
        {QStringLiteral("0_b1"), NumberBase::Binary, false},
        {QStringLiteral("00b1"), NumberBase::Binary, false},
        {QStringLiteral("12"), NumberBase::Binary, false},
        {QStringLiteral("b1"), NumberBase::Binary, false},
        {QStringLiteral("1_2"), NumberBase::Binary, false},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto number = read_whole_number(c.text, c.base);
        // Fatal because the checks below dereference the optional; a mismatch ends the test and
        // leaves the later rows unread.
        ASSERT_EQ(number.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(number->negative, c.negative);
        EXPECT_EQ(number->magnitude, c.magnitude);
        EXPECT_FALSE(number->saturated);
    }
}

// The remainder lies in 0 to modulus - 1 even for negative numbers, unlike C++ %, which gives -1
// for -1 % 26. So -27 gives 25, since -27 = -2 * 26 + 25, and modulus 1 gives 0.
TEST(WholeNumber, RemainderIsFlooredForAnySign)
{
    struct Case {
        const char *text;
        std::uint32_t modulus;
        std::uint32_t remainder;
    };
    const Case cases[] = {
        {"0", 26, 0},    {"25", 26, 25},
        {"26", 26, 0},   {"27", 26, 1},
        {"-1", 26, 25},  {"-26", 26, 0},
        {"-27", 26, 25}, {"-52", 26, 0},
        {"3", 1, 0},     {"1000000007", 97, 1000000007 % 97},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto number =
            read_whole_number(QString::fromLatin1(c.text), NumberBase::Decimal, c.modulus);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->remainder, c.remainder);
    }
}

TEST(WholeNumber, LongNumbersReduceLikeTheirRemainder)
{
    // 10^k mod 26 follows from repeated multiplication; compare against digit strings of
    // every length up to far past 64 bits, with both signs.
    std::uint32_t power = 1;
    QString digits = QStringLiteral("1");
    // At the top of each pass digits is a 1 followed by k zeros and power is 10^k mod 26. Both
    // must advance together, after the two signs have been tried.
    for (int k = 0; k < 120; ++k) {
        for (const bool minus : {false, true}) {
            const QString text = (minus ? QStringLiteral("-") : QString()) + digits;
            const auto number = read_whole_number(text, NumberBase::Decimal, 26);
            ASSERT_TRUE(number);
            // Negating a floored remainder: for k = 1 power is 10, and -10 = -26 + 16 gives 16.
            const std::uint32_t expected = minus ? (26 - power) % 26 : power;
            EXPECT_EQ(number->remainder, expected) << k;
            // 10^19 still fits in 64 bits (the limit is about 1.8 * 10^19) and 10^20 does not. The
            // remainder must stay exact after the magnitude has saturated.
            EXPECT_EQ(number->saturated, k >= 20) << k;
            EXPECT_TRUE(number->negative == minus);
        }
        digits += QLatin1Char('0');
        power = power * 10 % 26;
    }
    // Forty ones in base 2 do not fit a code point, and the reader says so.
    const auto ones = read_whole_number(QString(40, QLatin1Char('1')), NumberBase::Binary);
    ASSERT_TRUE(ones);
    EXPECT_EQ(ones->magnitude, (std::uint64_t(1) << 40) - 1);
    // Seventy binary ones exceed 64 bits; the text is still a valid number, so a value comes back
    // with the flag set.
    const auto many = read_whole_number(QString(70, QLatin1Char('1')), NumberBase::Binary);
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->saturated);
}

TEST(WholeNumber, MillionDigitsAreReadWhole)
{
    QString digits(1000000, QLatin1Char('9'));
    const auto number = read_whole_number(digits, NumberBase::Decimal, 26);
    ASSERT_TRUE(number);
    // 10^n - 1 mod 26, with 10^n mod 26 computed by squaring.
    std::uint64_t p = 1, b = 10;
    // Before each pass p * b^n is congruent to 10^1000000 mod 26, so p holds the answer once n
    // reaches 0. With n = 5 instead, p would go 10, 10, 4, and 100000 mod 26 is 4.
    for (unsigned n = 1000000; n; n >>= 1, b = b * b % 26)
        if (n & 1)
            p = p * b % 26;
    // Adding 25 subtracts 1 mod 26 without the unsigned value wrapping when p is 0.
    EXPECT_EQ(number->remainder, (p + 25) % 26);
    // One bad character in the middle must reject the whole text, so the reader cannot stop early
    // once the magnitude is full.
    digits[500000] = QLatin1Char('x');
    EXPECT_FALSE(read_whole_number(digits, NumberBase::Decimal, 26));
}

TEST(CodePoints, PairsAreOneCharacterAndLoneSurrogatesPass)
{
    QString text = QStringLiteral("a\U0001F600b");
    text.append(QChar(0xD800));
    text.append(QLatin1Char('c'));
    text.append(QChar(0xDC00));
    std::vector<char32_t> seen;
    for_each_code_point(text, [&](char32_t cp) { seen.push_back(cp); });
    const std::vector<char32_t> expected{U'a', 0x1F600, U'b', 0xD800, U'c', 0xDC00};
    EXPECT_EQ(seen, expected);
    // The text has seven 16-bit units but six code points, as only U+1F600 takes two.
    EXPECT_EQ(code_point_count(text), 6);

    QString rebuilt;
    for (char32_t cp : seen)
        append_code_point(rebuilt, cp);
    EXPECT_EQ(rebuilt, text);
}

TEST(Splitting, RunsOfWhiteSpaceIncludingInformationSeparators)
{
    EXPECT_EQ(split_at_white_space(QStringLiteral("  I\tII \u3000III  ")),
              (QStringList{QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")}));
    // U+001C and U+001F separate entries here, although read_whole_number refuses U+001C as
    // surrounding white space.
    EXPECT_EQ(split_at_white_space(QStringLiteral("AB\u001CCD\u001FEF\u2029GH")),
              (QStringList{QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EF"),
                           QStringLiteral("GH")}));
    // Text with nothing but white space gives an empty list, not a list holding an empty string.
    EXPECT_TRUE(split_at_white_space(QStringLiteral(" \n\u00A0 ")).isEmpty());
    EXPECT_TRUE(split_at_white_space(QString()).isEmpty());
    // A zero width space is not white space, so it stays inside its entry.
    EXPECT_EQ(split_at_white_space(QStringLiteral("A\u200BB")).size(), 1);
}

// The result can be longer than the input: six characters become seven in the first case, and one
// becomes two for the ligature. Positions in the input therefore need not match positions in the
// result.
TEST(UpperCase, FullMappingMayLengthen)
{
    EXPECT_EQ(to_upper_full(QStringLiteral("stra\u00DFe")), QStringLiteral("STRASSE"));
    EXPECT_EQ(to_upper_full(QStringLiteral("\u00F1")), QStringLiteral("\u00D1"));
    EXPECT_EQ(to_upper_full(QStringLiteral("\uFB01")), QStringLiteral("FI"));  // fi ligature
    EXPECT_EQ(to_upper_full(QStringLiteral("abc xyz 123!?")), QStringLiteral("ABC XYZ 123!?"));
}

TEST(Utf8, StrictDecodingRefusesIllFormedInput)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    // The row with an embedded zero byte passes its length, because QByteArray would otherwise
    // stop at the zero and test only the a.
    const Case cases[] = {
        {QByteArray(), true},
        {QByteArray("plain ascii"), true},
        {QByteArray("caf\xC3\xA9"), true},
        {QByteArray("\xF0\x9F\x98\x80"), true},
        {QByteArray("a\0b", 3), true},
        {QByteArray("\xC3"), false},              // truncated
        {QByteArray("\xC0\xAF"), false},          // overlong
        {QByteArray("\xE0\x80\xAF"), false},      // overlong
        {QByteArray("\xED\xA0\x80"), false},      // surrogate
        {QByteArray("\xF4\x90\x80\x80"), false},  // above U+10FFFF
        {QByteArray("\xFF"), false},
        {QByteArray("\x80"), false},  // lone continuation byte
        {QByteArray("ok\xE2\x82"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const auto text = decode_utf8_strict(c.bytes);
        EXPECT_EQ(text.has_value(), c.valid);
        if (text) {
            // Qt's decoder serves as the reference for accepted input only, since it replaces
            // ill-formed bytes instead of refusing them.
            EXPECT_EQ(*text, QString::fromUtf8(c.bytes.constData(), c.bytes.size()));
        }
    }
    // Starting at -1 shows that the call wrote the offset: abc fills bytes 0 to 2, so the bad byte
    // is at 3.
    qsizetype offset = -1;
    EXPECT_FALSE(decode_utf8_strict(QByteArray("abc\xFF"), &offset));
    EXPECT_EQ(offset, 3);
}

TEST(Utf8, EncodingRefusesOrReplacesLoneSurrogates)
{
    // One character each of one, two, three and four UTF-8 bytes, so every encoded length is
    // covered.
    const QString good = QStringLiteral("a\u00E9\u6F22\U0001F600");
    ASSERT_TRUE(encode_utf8_strict(good));
    EXPECT_EQ(*encode_utf8_strict(good), good.toUtf8());
    EXPECT_EQ(decode_utf8_strict(*encode_utf8_strict(good)), good);

    QString lone = QStringLiteral("x");
    lone.append(QChar(0xD800));
    char16_t bad = 0;
    EXPECT_FALSE(encode_utf8_strict(lone, &bad));
    EXPECT_EQ(bad, 0xD800);
    // EF BF BD is U+FFFD, the replacement character, put in place of the lone surrogate while the
    // x is kept.
    EXPECT_EQ(encode_utf8_lossy(lone), QByteArray("x\xEF\xBF\xBD"));
}
