// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a text or a result may be, and what happens when one would be longer.

#include <QString>
#include <QtGlobal>

#include <limits>
#include <optional>
#include <stdexcept>

namespace cipherdesk {

// The most UTF-16 units one QString can hold and the most bytes one QByteArray can hold
// (Qt 5 sizes them in int, header included). A result whose length is a multiple of its
// input's can pass these even when its input does not, so such lengths are counted in
// qsizetype and checked against these before anything is allocated.
inline constexpr qsizetype kMaxTextLength = (std::numeric_limits<int>::max() - 64) / 2;
inline constexpr qsizetype kMaxByteLength = std::numeric_limits<int>::max() - 64;

// What the front ends say when a result would not fit.
inline QString result_too_long_message()
{
    return QStringLiteral("the result would be too long");
}

// Thrown by an engine or an encoder whose result would not fit, in place of writing
// into a buffer that is too short. Front ends check first with the size functions
// (binary_length, morse_length, utf8_length, ...) and show result_too_long_message().
class ResultTooLong : public std::length_error {
public:
    ResultTooLong() : std::length_error("the result would be too long") {}
};

// `length` if it is at most `limit`, else nothing.
inline std::optional<qsizetype> within(qsizetype length, qsizetype limit)
{
    return length >= 0 && length <= limit ? std::optional<qsizetype>(length) : std::nullopt;
}

}  // namespace cipherdesk
