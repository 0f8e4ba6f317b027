// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a Caesar key from any text: the result lies in 0 to 25, white space around a key
// changes nothing, appending digits and a minus sign act as in arithmetic modulo 26, and
// plain ASCII keys that fit 64 bits agree with ordinary arithmetic.
#include "ciphers/caesar.h"
#include "explain_invariant.h"
#include "text_cipher_input.h"

#include <QChar>

#include <cstdint>
#include <optional>

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

namespace {

// The value of a plain key: ASCII digits with an optional sign, at most 18 digits.
std::optional<int> plain_key(const QString &text)
{
    int i = 0;
    bool minus = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        minus = text[i++] == u'-';
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    const std::int64_t r = (minus ? -value : value) % 26;
    return static_cast<int>(r < 0 ? r + 26 : r);
}

bool ends_with_digit(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return !last.isSurrogate() && last.category() == QChar::Number_DecimalDigit;
}

bool starts_with_digit(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return !first.isSurrogate() && first.category() == QChar::Number_DecimalDigit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzing::text_from_fuzz_input(data, size);
    const std::optional<int> key = read_caesar_key(text);
    if (key)
        check(*key >= 0 && *key < 26);
    if (const std::optional<int> plain = plain_key(text))
        check(key == plain);

    // White space around the text changes nothing, valid or not.
    check(read_caesar_key(QStringLiteral(" \t") + text + QStringLiteral("\u3000\n")) == key);

    if (key && ends_with_digit(text)) {
        const std::optional<int> times_ten = read_caesar_key(text + QLatin1Char('0'));
        check(times_ten && *times_ten == (*key * 10) % 26);
        // A digit appended to a negative number moves it further below zero.
        const int seven = text.contains(QLatin1Char('-')) ? -7 : 7;
        const std::optional<int> joined = read_caesar_key(text + QStringLiteral("_7"));
        check(joined && *joined == ((*key * 10 + seven) % 26 + 26) % 26);
    }
    if (key && starts_with_digit(text)) {
        check(read_caesar_key(QLatin1Char('-') + text) == (26 - *key) % 26);
        check(read_caesar_key(QLatin1Char('+') + text) == key);
    }

    // The traced reading gives the same key and says how it read the text.
    steps::CaesarKeyReading reading;
    check(read_caesar_key(text, reading) == key);
    check(reading.read == key.has_value() && reading.empty == text.isEmpty());
    check(!key || (reading.remainder == *key && reading.digits > 0));
    check(reading.shown.size() <= 128);
    if (text.size() <= 256)
        fuzzing::check_explain_paths(
            {QStringLiteral("caesar"), QStringLiteral("encrypt"), QStringLiteral("--key"), text},
            QStringLiteral("Hello, World"));
    return 0;
}
