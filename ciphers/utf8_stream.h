// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 text in pieces: finding where a piece may end, decoding and encoding with short
// ways for ASCII, and the form of an engine that works on a text fed piece by piece.
//
// A piece handed to a streaming engine is valid UTF-8 that ends between two code points;
// the engine's result for a whole text is its results for the pieces put together.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace cipherdesk {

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

// Decodes valid UTF-8 (see scan_utf8) to UTF-16; ASCII is widened without decoding.
QString decode_valid_utf8(std::string_view bytes);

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

private:
    char16_t pending_high_ = 0;
};

// An engine that takes a text as valid UTF-8 pieces cut between code points and writes
// its result as UTF-8.
class Utf8Stream {
public:
    virtual ~Utf8Stream() = default;
    Utf8Stream() = default;
    Utf8Stream(const Utf8Stream &) = delete;
    Utf8Stream &operator=(const Utf8Stream &) = delete;

    // Appends the result of the next piece.
    virtual void feed(std::string_view piece, QByteArray &out) = 0;
    // Appends what the end of the text still gives (an unfinished code or group).
    virtual void finish(QByteArray &out);
};

// The whole result of a streaming engine for one text, for tests and callers that hold
// the text already.
QByteArray run_utf8_stream(Utf8Stream &stream, std::string_view text);

}  // namespace cipherdesk
