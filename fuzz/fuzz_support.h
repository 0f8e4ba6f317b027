// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns fuzz input into text: pairs of bytes become UTF-16 units, so lone surrogates,
// NUL characters and every other unit can occur.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace cipherdesk::fuzzing {

inline QString utf16_from_bytes(const std::uint8_t *data, std::size_t size)
{
    QString text;
    text.reserve(static_cast<qsizetype>(size / 2));
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8))));
    return text;
}

// Fails loudly: libFuzzer reports the abort with the input that caused it.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace cipherdesk::fuzzing
