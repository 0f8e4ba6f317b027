// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fuzz input for the Caesar, Morse and binary targets. The first byte chooses how the rest
// becomes text: as UTF-8, which makes short ASCII forms such as "[1000001]" or ".-" easy
// to reach, or as UTF-16 units, which reaches lone surrogates and every other unit.

#include "fuzz_support.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace cipherdesk::fuzzing {

inline QString text_from_fuzz_input(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return QString();
    if ((data[0] & 1) != 0)
        return QString::fromUtf8(reinterpret_cast<const char *>(data + 1),
                                 static_cast<int>(size - 1));
    return utf16_from_bytes(data + 1, size - 1);
}

}  // namespace cipherdesk::fuzzing
