// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The streaming forms against the whole-text forms: the text as the command-line tool
// would read it (UTF-8, so a lone surrogate arrives as U+FFFD), cut into pieces between
// code points at places drawn from the fuzz input, must give the whole-text result.
// Pieces are up to `longest_piece` bytes long (empty ones too).

#include "ciphers/text.h"
#include "ciphers/utf8_stream.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cipherdesk::fuzzing {

inline std::uint32_t cut_seed(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t seed = 2166136261u;  // FNV-1a over the input
    for (std::size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    return seed;
}

template <class Whole>
void check_stream_matches(Utf8Stream &stream, const QString &text, std::uint32_t seed,
                          Whole &&whole, std::size_t longest_piece = 8)
{
    const QByteArray utf8 = encode_utf8_lossy(text);
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    QByteArray streamed;
    std::size_t from = 0;
    while (from < bytes.size()) {
        seed = seed * 1103515245u + 12345u;
        std::size_t to = from + (seed >> 16) % (longest_piece + 1);
        if (to > bytes.size())
            to = bytes.size();
        while (to < bytes.size() && (static_cast<unsigned char>(bytes[to]) & 0xC0) == 0x80)
            ++to;
        stream.feed(bytes.substr(from, to - from), streamed);
        from = to;
    }
    stream.finish(streamed);
    check(streamed == encode_utf8_lossy(whole(decode_valid_utf8(bytes))));
}

}  // namespace cipherdesk::fuzzing
