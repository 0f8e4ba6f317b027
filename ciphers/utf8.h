// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where text meets its encodings: the code points of UTF-16 text and where
// a piece of it may end, and UTF-8 read and written (the lead byte, the checks, the
// encoders and both decoders: the strict one for whole texts and the scanner for pieces).
//
// A lone surrogate in UTF-16 passes through as one unit of its own; UTF-8 cannot carry
// one, so the encoders refuse it or write U+FFFD in its place.

#include "ciphers/sizes.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace cipherdesk {

// ---- Code points of UTF-16 text ----

// Reads the code point at p[i] of n units and moves i past it (one unit for a lone
// surrogate).
inline char32_t next_code_point(const QChar *p, qsizetype n, qsizetype &i)
{
    const char16_t u = p[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
        const char32_t cp = QChar::surrogateToUcs4(u, p[i + 1].unicode());
        i += 2;
        return cp;
    }
    ++i;
    return u;
}

// Calls f(char32_t) for every code point of text, in order. A lone surrogate is
// handed over as its own value (0xD800 to 0xDFFF).
template <class F> void for_each_code_point(QStringView text, F &&f)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;)
        f(next_code_point(p, n, i));
}

// Appends one code point; a surrogate code point is appended as a single unit.
inline void append_code_point(QString &out, char32_t cp)
{
    if (cp > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(static_cast<char16_t>(cp)));
    }
}

// Where a piece of text that starts at `from` and is about `length` units long ends:
// `length` units on, one more where that would cut a surrogate pair in two, and never
// past the text's end.
inline qsizetype piece_end(QStringView text, qsizetype from, qsizetype length)
{
    const qsizetype end = from + length;
    if (end >= text.size())
        return text.size();
    if (end > 0 && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
        return end + 1;
    return end;
}

// ---- UTF-8: the lead byte and the checks ----

// What the first byte of a sequence of two to four bytes tells: the sequence's length, the
// code point's bits it holds, and the least code point of that length (anything below is
// an overlong form). Nothing for ASCII, a continuation byte or a byte no sequence starts
// with (C0, C1, F5 to FF).
struct Utf8Lead {
    unsigned length;
    char32_t bits;
    char32_t least;
};

inline std::optional<Utf8Lead> utf8_lead(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return Utf8Lead{2, char32_t(b & 0x1F), 0x80};
    if (b >= 0xE0 && b <= 0xEF)
        return Utf8Lead{3, char32_t(b & 0x0F), 0x800};
    if (b >= 0xF0 && b <= 0xF4)
        return Utf8Lead{4, char32_t(b & 0x07), 0x10000};
    return std::nullopt;
}

// Whether a decoded sequence is a code point strict UTF-8 allows: not overlong, not a
// surrogate, not above U+10FFFF.
inline bool utf8_allows(char32_t cp, const Utf8Lead &lead)
{
    return cp >= lead.least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// The length of a code point's UTF-8 form (a surrogate is written as U+FFFD, 3 bytes).
inline qsizetype utf8_units(char32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// The number of leading bytes that are ASCII.
inline std::size_t ascii_prefix(std::string_view bytes)
{
    const char *p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    // Four words at a time while the text is long, then one.
    for (; i + 32 <= n; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p + i, 32);
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0)
            break;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        if ((word & kHighBits) != 0)
            break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

// ---- UTF-8: one code point read and written ----

// Reads the code point starting at bytes[i] of valid UTF-8 and moves i past it.
inline char32_t next_utf8_code_point(const unsigned char *s, std::size_t &i)
{
    const unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    if (b < 0xE0) {
        const char32_t cp = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
        i += 2;
        return cp;
    }
    if (b < 0xF0) {
        const char32_t cp =
            (char32_t(b & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        i += 3;
        return cp;
    }
    const char32_t cp = (char32_t(b & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                        (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
    i += 4;
    return cp;
}

// Appends the UTF-8 form of a code point (not a surrogate) to a buffer with room for it.
inline char *put_utf8(char *w, char32_t cp)
{
    if (cp < 0x80) {
        *w++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *w++ = static_cast<char>(0xC0 | (cp >> 6));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (cp >> 12));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (cp >> 18));
        *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return w;
}

// ---- Decoding ----

// Where the valid start of some bytes ends.
struct Utf8Scan {
    // Bytes [0, whole) are valid UTF-8 made of whole code points.
    std::size_t whole = 0;
    // The bytes at `whole` are ill-formed whatever follows them. Otherwise the bytes
    // from `whole` on (if any) start a sequence that the next bytes may still complete.
    bool fault = false;
};

// Scans bytes as strict UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF). Runs of ASCII are checked eight bytes at a time.
Utf8Scan scan_utf8(std::string_view bytes);

// Decodes valid UTF-8 (see scan_utf8) to UTF-16; ASCII is widened without decoding.
QString decode_valid_utf8(std::string_view bytes);

// Strict UTF-8 decoding of a whole text: overlong forms, surrogates, code points above
// U+10FFFF and truncated sequences give no text. On failure, *error_offset (if given) is
// the byte offset of the first ill-formed sequence.
std::optional<QString> decode_utf8_strict(const QByteArray &bytes,
                                          qsizetype *error_offset = nullptr);

// ---- Encoding ----

// The length of text in UTF-8 (a lone surrogate counted as U+FFFD), or nothing when
// that is more than `limit`. The encoders below throw ResultTooLong when it is more
// than a QByteArray holds.
std::optional<qsizetype> utf8_length(QStringView text, qsizetype limit = kMaxByteLength);

// UTF-8 encoding that refuses lone surrogates, which UTF-8 cannot carry. On failure,
// *bad_unit (if given) is the lone surrogate met first.
std::optional<QByteArray> encode_utf8_strict(QStringView text, char16_t *bad_unit = nullptr);

// UTF-8 encoding for display and output streams: a lone surrogate becomes U+FFFD.
QByteArray encode_utf8_lossy(QStringView text);

// UTF-8 encoding of UTF-16 handed over in pieces, for output: a surrogate pair may be cut
// between two pieces, and a lone surrogate becomes U+FFFD, as in encode_utf8_lossy.
class Utf8Encoder {
public:
    // Appends the UTF-8 form of the units; a high surrogate at the end waits for the
    // next piece.
    void encode(QStringView units, QByteArray &out);
    // Appends one UTF-16 unit, or one code point above U+FFFF.
    void put(char32_t unit, QByteArray &out);
    // Ends the text: a high surrogate still waiting becomes U+FFFD.
    void finish(QByteArray &out);
    // Whether a high surrogate waits for the next unit.
    bool waiting() const { return pending_high_ != 0; }

private:
    char16_t pending_high_ = 0;
};

}  // namespace cipherdesk
