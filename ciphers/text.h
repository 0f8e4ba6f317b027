// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text helpers shared by the engines, the crypto layer, the windows and the CLI.
//
// Texts are QStrings processed one code point at a time (ciphers/utf8.h): a surrogate
// pair is one character, and a lone surrogate passes through as one unit of its own.

#include "ciphers/sizes.h"
#include "ciphers/utf8.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace cipherdesk {

// The number of code points of text (a pair counts once).
qsizetype code_point_count(QStringView text);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);

// White space for splitting settings fields: White_Space plus U+001C to U+001F.
bool is_separator_space(char32_t cp);

// Splits text at runs of separator space; space at either end gives no entry.
QStringList split_at_white_space(QStringView text);

// Full Unicode upper-casing, in which one character may become several (ß -> SS).
// Throws ResultTooLong when the result would not fit in a QString.
QString to_upper_full(const QString &text);

enum class NumberBase { Binary = 2, Decimal = 10 };

// What callers need of a whole number of any length, read in one linear pass
// without big-number arithmetic.
struct WholeNumber {
    bool negative = false;        // the value is below zero ("-0" is zero, not negative)
    std::uint64_t magnitude = 0;  // |value|, saturated at UINT64_MAX
    bool saturated = false;       // |value| did not fit in 64 bits
    std::uint32_t remainder = 0;  // value mod the requested modulus, floored: 0 .. modulus-1
};

// The number in base 10 for showing, "-" included; one that does not fit in 64 bits is
// told as such.
QString whole_number_text(const WholeNumber &number);

// How many Unicode Nd digits text holds: the digit count of a text that reads as a whole
// number. Counted apart, so that the reader's own loop pays nothing for it.
std::uint64_t decimal_digit_count(QStringView text);

// Reads text as a whole number: optional white space, an optional sign, in base 2
// an optional "0b"/"0B" prefix that may be followed by one underscore, one or more
// Unicode Nd digits with single underscores between digits, optional white space.
// Anything else gives no value. `modulus` (at least 1) sets WholeNumber::remainder.
std::optional<WholeNumber> read_whole_number(QStringView text, NumberBase base,
                                             std::uint32_t modulus = 1);

}  // namespace cipherdesk
