// SPDX-License-Identifier: GPL-3.0-or-later
// Results whose length is a multiple of their input's are sized in qsizetype and checked
// against what a QString or QByteArray can hold before anything is written. The size
// functions are exact (they agree with the results), refuse one unit over their limit,
// and, called with the real limits, refuse sizes past them without any large text.

#include "ciphers/binary.h"
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "crypto/text_forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace cipherdesk;

namespace {

const QString kSamples[] = {
    QString(),
    QStringLiteral(" "),
    QStringLiteral("SOS sos 2026!"),
    QStringLiteral("caf\u00E9 \u20AC \U0001F600 \u00DF"),
    QStringLiteral("\u0000\u007F\u0080\u07FF\u0800\uFFFF") + QChar(0xD800) + QStringLiteral("x"),
    QStringLiteral("... --- ...  [-][-] .-.-.- ------ ..--- "),
    QStringLiteral("   [-]   "),
};

struct Sized {
    const char *name;
    std::function<std::optional<qsizetype>(QStringView, qsizetype)> length;
    std::function<qsizetype(const QString &)> actual;
    qsizetype spare;  // units the writer needs beyond its result
};

}  // namespace

TEST(ResultSizes, SizeFunctionsAreExactAndRefuseOneOverTheLimit)
{
    const Sized functions[] = {
        {"binary", [](QStringView t, qsizetype l) { return binary_length(t, l); },
         [](const QString &t) { return qsizetype(binary(t).size()); }, 0},
        {"morse", [](QStringView t, qsizetype l) { return morse_length(t, l); },
         [](const QString &t) { return qsizetype(morse(t).size()); }, 8},
        {"decrypt_morse", [](QStringView t, qsizetype l) { return decrypt_morse_length(t, l); },
         [](const QString &t) { return qsizetype(decrypt_morse(t).size()); }, 0},
        {"utf8", [](QStringView t, qsizetype l) { return utf8_length(t, l); },
         [](const QString &t) { return qsizetype(encode_utf8_lossy(t).size()); }, 0},
    };
    for (const Sized &f : functions) {
        for (const QString &text : kSamples) {
            SCOPED_TRACE(std::string(f.name) + ": " + text.toStdString());
            const qsizetype actual = f.actual(text);
            const std::optional<qsizetype> length = f.length(text, kMaxTextLength);
            ASSERT_TRUE(length.has_value());
            EXPECT_EQ(*length, actual);
            EXPECT_EQ(f.length(text, actual + f.spare), actual);
            if (actual + f.spare > 0) {
                EXPECT_FALSE(f.length(text, actual + f.spare - 1).has_value());
            }
        }
    }
    // Worked by hand: "[1000001]" and a bare space; ".- " and "... "; 1 + 2 + 3 + 4 bytes.
    EXPECT_EQ(binary_length(QStringLiteral("A ")), 10);
    EXPECT_EQ(morse_length(QStringLiteral("as")), 7);
    EXPECT_EQ(utf8_length(QStringLiteral("a\u00E9\u20AC\U0001F600")), 10);
}

TEST(ResultSizes, TextFormsRefuseWhatQtCouldNotSize)
{
    // Qt builds hex and Base64 in an int-sized QByteArray: 2^30 bytes is past both.
    EXPECT_EQ(crypto::hex_length(0), 0);
    EXPECT_EQ(crypto::hex_length(16), 32);
    EXPECT_EQ(crypto::base64_length(1), 4);
    EXPECT_EQ(crypto::base64_length(3), 4);
    EXPECT_EQ(crypto::base64_length(4), 8);
    EXPECT_EQ(crypto::hex_length(kMaxTextLength / 2), kMaxTextLength / 2 * 2);
    EXPECT_FALSE(crypto::hex_length(kMaxTextLength / 2 + 1).has_value());
    EXPECT_FALSE(crypto::hex_length(qsizetype(1) << 30).has_value());
    EXPECT_FALSE(crypto::base64_length(qsizetype(1) << 30).has_value());
    EXPECT_TRUE(crypto::base64_length(qsizetype(3) << 27).has_value());  // 2^29 Base64 units
    // The limits themselves stay inside what Qt 5 can allocate.
    EXPECT_LE(kMaxTextLength * 2 + 64, qsizetype(std::numeric_limits<int>::max()));
    EXPECT_LE(kMaxByteLength + 64, qsizetype(std::numeric_limits<int>::max()));
    EXPECT_EQ(result_too_long_message(), QStringLiteral("the result would be too long"));
    EXPECT_STREQ(ResultTooLong().what(), "the result would be too long");
}
