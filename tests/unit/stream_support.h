// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feeding a streaming engine a text in pieces, and texts made to meet every case of the
// readers and writers at the places where pieces are cut.

#include "ciphers/text.h"
#include "ciphers/utf8_stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

namespace cipherdesk::testing {

inline std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The pieces of `bytes` cut after each of `cuts` (ascending), the last piece included.
inline std::vector<std::string_view> pieces(const QByteArray &bytes,
                                            const std::vector<std::size_t> &cuts)
{
    std::vector<std::string_view> list;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        list.push_back(view(bytes).substr(from, cut - from));
        from = cut;
    }
    list.push_back(view(bytes).substr(from));
    return list;
}

// Feeds `utf8` cut after each of `cuts` (byte offsets between code points, ascending).
inline QByteArray feed_in_pieces(Utf8Stream &stream, const QByteArray &utf8,
                                 const std::vector<std::size_t> &cuts)
{
    QByteArray out;
    for (const std::string_view piece : pieces(utf8, cuts))
        stream.feed(piece, out);
    stream.finish(out);
    return out;
}

// Every offset between two code points of valid UTF-8, the ends included.
inline std::vector<std::size_t> code_point_boundaries(const QByteArray &utf8)
{
    std::vector<std::size_t> at;
    for (int i = 0; i <= utf8.size(); ++i)
        if (i == utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            at.push_back(static_cast<std::size_t>(i));
    return at;
}

// Random cuts between code points, ascending, some of them empty pieces.
inline std::vector<std::size_t> random_cuts(const QByteArray &utf8, std::mt19937 &random)
{
    const std::vector<std::size_t> boundaries = code_point_boundaries(utf8);
    std::vector<std::size_t> cuts;
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k)
        cuts.push_back(boundaries[random() % boundaries.size()]);
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Random text built from parts that the engines treat differently: ASCII letters,
// digits and signs, two-, three- and four-byte characters (letters, digits, marks),
// Morse codes, markers, bracketed groups whole and broken, surrogate halves as groups.
inline QString random_text(std::mt19937 &random, int parts)
{
    static const QStringList kParts = {"a",
                                       "Z",
                                       "q",
                                       "7",
                                       "0",
                                       "1",
                                       " ",
                                       " ",
                                       "  ",
                                       "\n",
                                       "!",
                                       "?",
                                       ".",
                                       "-",
                                       "[",
                                       "]",
                                       "_",
                                       "+",
                                       "b",
                                       "\t",
                                       "\u00E9",
                                       "\u00DF",
                                       "\u00C9",
                                       "\u017F",
                                       "\u0131",
                                       "\u20AC",
                                       "\u212A",
                                       "\u0661",
                                       "\u0660",
                                       "\u3000",
                                       "\u00A0",
                                       "\uFB00",
                                       "\U0001F600",
                                       "\U0001D400",
                                       "\U00010400",
                                       ".-",
                                       "...",
                                       "---",
                                       "-.-.-",
                                       "......",
                                       ".-.-",
                                       "[-]",
                                       "[-",
                                       "-]",
                                       "[1000001]",
                                       "[0]",
                                       "[ ]",
                                       "[]",
                                       "[0b_1]",
                                       "[ 101 ]",
                                       "[-1]",
                                       "[\u0661\u0660]",
                                       "[1101100000111101]",
                                       "[1101111000000000]",
                                       "[100001111111111111111]",
                                       "[100010000000000000000]",
                                       "[0000000000000000000000000000000000000000000000000001]",
                                       "[1\n0]",
                                       "HELLO",
                                       "world"};
    QString text;
    for (int k = 0; k < parts; ++k)
        text += kParts.at(static_cast<int>(random() % static_cast<unsigned>(kParts.size())));
    return text;
}

}  // namespace cipherdesk::testing
