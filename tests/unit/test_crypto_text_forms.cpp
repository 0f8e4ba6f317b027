// SPDX-License-Identifier: GPL-3.0-or-later
// Hexadecimal and Base64 text forms: exact reading rules, failures, and round trips.

#include "crypto/text_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace cipherdesk::crypto;

namespace {

QByteArray bytes_of(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray make_random_bytes(std::mt19937 &rng, int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = static_cast<char>(rng() & 0xFF);
    return out;
}

}  // namespace

TEST(Hex, WritesTwoLowerCaseDigitsPerByte)
{
    EXPECT_EQ(write_hex(QByteArray()), QString());
    EXPECT_EQ(write_hex(bytes_of({0x00, 0x0F, 0xA0, 0xFF, 0x5C})), QStringLiteral("000fa0ff5c"));
}

TEST(Hex, ReadsPairsWithWhiteSpaceBetweenThem)
{
    struct Case {
        const char16_t *text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u"", {}},
        {u" \t\n\v\f\r", {}},
        {u"00ff", bytes_of({0x00, 0xFF})},
        {u"ABcdEf", bytes_of({0xAB, 0xCD, 0xEF})},
        {u" 0a\n0B\t\tc0 \r\n", bytes_of({0x0A, 0x0B, 0xC0})},
        {u"\v\f12", bytes_of({0x12})},
    };
    for (const Case &c : cases) {
        const auto read = read_hex(QString::fromUtf16(c.text));
        ASSERT_TRUE(read.ok()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(read.value(), c.bytes) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(Hex, RefusesEverythingElse)
{
    const QString cases[] = {
        QStringLiteral("0"),             // a last digit without its partner
        QStringLiteral("abc"),           // likewise, after a good pair
        QStringLiteral("0 0"),           // white space inside a pair
        QStringLiteral("0\n0"),          //
        QStringLiteral("0g"),            // not a digit
        QStringLiteral("0x00"),          // no prefix
        QStringLiteral("-1"),            //
        QStringLiteral("00\u00A0"),      // white space outside ASCII
        QStringLiteral("00\u001C"),      // a separator that is not white space here
        QStringLiteral("\uFF10\uFF11"),  // full-width digits
        QStringLiteral("\u00E90"),       //
        QString(QChar(0)) + QStringLiteral("0"),
        QStringLiteral("00") + QChar(0xD800),  // a lone surrogate
    };
    for (const QString &text : cases) {
        const auto read = read_hex(text);
        ASSERT_FALSE(read.ok()) << text.toStdString();
        EXPECT_FALSE(read.error().description.isEmpty());
    }
}

TEST(Hex, RoundTripsEveryByte)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = write_hex(all);
    EXPECT_EQ(text.size(), 512);
    EXPECT_EQ(text, text.toLower());
    const auto read = read_hex(text.toUpper());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), all);
}

TEST(Base64, WritesTheStandardForm)
{
    // The test vectors of RFC 4648, and the two characters past Z, z and 9.
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {bytes_of({0xFB, 0xFF, 0xBF}), "+/+/"},
    };
    for (const auto &[bytes, text] : cases) {
        EXPECT_EQ(write_base64(bytes), text);
        const auto read = read_base64_lenient(text);
        ASSERT_TRUE(read.ok()) << text.toStdString();
        EXPECT_EQ(read.value(), bytes);
    }
    // One line, however long.
    EXPECT_FALSE(write_base64(QByteArray(1000, 'x')).contains(QLatin1Char('\n')));
}

TEST(Base64, ReadsLeniently)
{
    const std::pair<QString, QByteArray> cases[] = {
        {"Zm9v\nYmFy", "foobar"},
        {" Z m 9 v\r\n", "foo"},
        {"Zm-9v_", "foo"},        // URL-safe characters are not data
        {"Zm9v.Y,g=:=", "foob"},  // punctuation between = signs too
        {"Zm9vYg==trailing junk!!", "foob"},
        {"Zm8=Zm8=", "fo"},  // reading ends at the first completed group
        {"Zm9=v", "fo"},     // three data characters and one = make four
        {"=Z=g==", "f"},     // = before the second data character is skipped
        {"Zg=g=", "f\x08"},  // a data character restarts the = count
        {"====", ""},
        {"", ""},
        {"!*#", ""},
        {"Zm9vYmFy====", "foobar"},  // = after a whole group are skipped
    };
    for (const auto &[text, bytes] : cases) {
        const auto read = read_base64_lenient(text);
        ASSERT_TRUE(read.ok()) << text.toStdString();
        EXPECT_EQ(read.value(), bytes) << text.toStdString();
    }
}

TEST(Base64, RefusesTextsEndingInsideAGroupAndNonAscii)
{
    const QString cases[] = {
        QStringLiteral("Z"),          QStringLiteral("Zm"),
        QStringLiteral("Zm9"),
        QStringLiteral("Zm="),  // two data characters want two = signs
        QStringLiteral("Zm9vY"),
        QStringLiteral("Z===="),  // = after one data character do not count
        QStringLiteral("Zm9v\u00E9"),
        QStringLiteral("Zm8=\u00E9"),  // outside ASCII after the end still counts
        QStringLiteral("\u00A0Zm9v"), QStringLiteral("Zm9v") + QChar(0xDC00),
    };
    for (const QString &text : cases)
        EXPECT_FALSE(read_base64_lenient(text).ok()) << text.toStdString();
}

TEST(Base64, ReadsWhatItWroteWithWhiteSpaceAndJunkInserted)
{
    std::mt19937 rng(1234);
    const QString junk =
        QStringLiteral(" \n\r\t!\"#$%&'()*,-.:;<>?@[\\]^_`{|}~") + QChar(0) + QChar(0x7F);
    for (int size = 0; size < 80; ++size) {
        const QByteArray data = make_random_bytes(rng, size);
        QString text = write_base64(data);
        for (int i = 0, n = static_cast<int>(rng() % 12); i < n; ++i)
            text.insert(static_cast<int>(rng() % (text.size() + 1)),
                        junk.at(static_cast<int>(rng() % junk.size())));
        const auto read = read_base64_lenient(text);
        ASSERT_TRUE(read.ok()) << text.toStdString();
        EXPECT_EQ(read.value(), data) << text.toStdString();
    }
}

namespace {

// The reading rules above, one character at a time, as a model to hold the readers to.
std::optional<QByteArray> read_base64_model(const QByteArray &text)
{
    const QByteArray alphabet =
        QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QByteArray out;
    std::uint32_t group = 0;
    int held = 0;
    int pads = 0;
    bool ended = false;
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 128)
            return std::nullopt;
        if (ended)
            continue;
        const int v = alphabet.indexOf(ch);
        if (v >= 0) {
            group = (group << 6) | static_cast<std::uint32_t>(v);
            pads = 0;
            if (++held == 4) {
                out.append(static_cast<char>(group >> 16));
                out.append(static_cast<char>(group >> 8));
                out.append(static_cast<char>(group));
                group = 0;
                held = 0;
            }
        } else if (ch == '=' && held >= 2 && held + ++pads == 4) {
            group <<= 6 * pads;  // the = signs as zero bits, then the whole bytes
            out.append(static_cast<char>(group >> 16));
            if (held == 3)
                out.append(static_cast<char>(group >> 8));
            ended = true;
        }
    }
    if (!ended && held != 0)
        return std::nullopt;
    return out;
}

}  // namespace

// Long runs of data characters (read four at a time) broken now and then by = signs,
// white space, junk and bytes outside ASCII, in both readers.
TEST(Base64, BothReadersFollowTheRulesOnRandomTexts)
{
    std::mt19937 rng(77);
    const QByteArray data =
        QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    const QByteArray rare = QByteArrayLiteral("= \n-=.\xC3\xA9");
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int length = static_cast<int>(rng() % 200);
        const unsigned rarity = 2 + rng() % 300;  // one rare byte in about this many
        for (int i = 0; i < length; ++i)
            text.append(rng() % rarity == 0 ? rare.at(static_cast<int>(rng() % rare.size()))
                                            : data.at(static_cast<int>(rng() % data.size())));
        const std::optional<QByteArray> expected = read_base64_model(text);
        failures += expected ? 0 : 1;
        const auto from_units = read_base64_lenient(QString::fromLatin1(text));
        QByteArray in_place = text;
        const auto from_bytes = read_base64_lenient_in_place(in_place);
        ASSERT_EQ(from_units.ok(), expected.has_value()) << text.toStdString();
        ASSERT_EQ(from_bytes.ok(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(from_units.value(), *expected) << text.toStdString();
            EXPECT_EQ(in_place, *expected) << text.toStdString();
        }
    }
    EXPECT_GT(failures, 100);  // the refusals were exercised too
    EXPECT_LT(failures, 2900);
}
