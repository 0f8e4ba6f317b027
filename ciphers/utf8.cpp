// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/utf8.h"

namespace cipherdesk {

// Moves text between UTF-8 and UTF-16, either whole or in pieces. Decoding is split in two: a scan
// finds how far the bytes are valid, and a decoder that makes no checks of its own turns that part
// into text, so the scan has to come first. Whole texts are encoded by measuring first and writing
// second, with one shared routine behind the strict and the lossy form. The piecewise encoder
// keeps a single high surrogate between calls, and finish must be called after the last piece or a
// surrogate still waiting is lost.
Utf8Scan scan_utf8(std::string_view bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (;;) {
        i += ascii_prefix(bytes.substr(i));
        if (i >= n)
            return {n, false};
        const std::optional<Utf8Lead> lead = utf8_lead(s[i]);
        if (!lead)
            return {i, true};
        const std::size_t len = lead->length;
        char32_t cp = lead->bits;
        // Limits the loop to the bytes at hand. They are checked before the sequence is called
        // unfinished, so E2 41 is a fault at once, while E2 82 at the end waits for more.
        const std::size_t present = n - i < len ? n - i : len;
        for (std::size_t k = 1; k < present; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80)
                return {i, true};
            // Each continuation byte adds six bits. For E2 82 AC the lead gives 0x2, then 0x82,
            // then 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // An unfinished sequence at the end: the next piece decides.
        if (present < len)
            return {i, false};
        // Needs all the bits: E0 80 80 yields 0, below the least value 0x800 for three bytes, and
        // ED A0 80 yields the surrogate 0xD800.
        if (!utf8_allows(cp, *lead))
            return {i, true};
        i += len;
    }
}

QString decode_valid_utf8(std::string_view bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    // Checked before the casts to int below, which would cut a larger size short.
    if (!within(static_cast<qsizetype>(n), kMaxTextLength))
        throw ResultTooLong();
    QString out(static_cast<int>(n), Qt::Uninitialized);  // never more units than bytes
    char16_t *w = reinterpret_cast<char16_t *>(out.data());
    char16_t *const begin = w;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t ascii = ascii_prefix(bytes.substr(i));
        for (std::size_t k = 0; k < ascii; ++k)
            *w++ = s[i + k];
        i += ascii;
        if (i >= n)
            break;
        // Reads the continuation bytes without looking at n, so a sequence cut off at the end
        // would be read past the buffer. The caller must pass whole code points only.
        const char32_t cp = next_utf8_code_point(s, i);
        if (cp > 0xFFFF) {
            *w++ = QChar::highSurrogate(cp);
            *w++ = QChar::lowSurrogate(cp);
        } else {
            *w++ = static_cast<char16_t>(cp);
        }
    }
    out.truncate(static_cast<int>(w - begin));
    return out;
}

std::optional<QString> decode_utf8_strict(const QByteArray &bytes, qsizetype *error_offset)
{
    // A whole text is a piece that must end with a whole code point.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const Utf8Scan scan = scan_utf8(view);
    // One comparison covers both a fault and a sequence cut off at the end. The offset is written
    // only on failure.
    if (scan.whole != view.size()) {
        if (error_offset)
            *error_offset = static_cast<qsizetype>(scan.whole);
        return std::nullopt;
    }
    QString text = decode_valid_utf8(view);
    // The string was allocated with one unit for each byte, so text made of three-byte characters
    // fills only a third of it; this gives back the rest.
    text.squeeze();
    return text;
}

namespace {

// Encodes in two passes, sizing the output exactly first, so that a long text costs one
// allocation. A lone surrogate becomes U+FFFD when `replace_lone` is set; otherwise the
// encoding stops there and gives nothing.
std::optional<QByteArray> encode_utf8(QStringView text, bool replace_lone, char16_t *bad_unit)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype size = 0;
    for (qsizetype i = 0; i < n;) {
        const char32_t cp = next_code_point(p, n, i);
        if (QChar::isSurrogate(cp) && !replace_lone) {
            if (bad_unit)
                *bad_unit = static_cast<char16_t>(cp);
            return std::nullopt;
        }
        // A surrogate counts 3 here, the length of the U+FFFD written for it in the second pass.
        // The two passes must agree on every length, or the writes would miss the buffer's end.
        size += utf8_units(cp);
    }
    if (!within(size, kMaxByteLength))
        throw ResultTooLong();
    QByteArray out(static_cast<int>(size), Qt::Uninitialized);
    char *w = out.data();
    for (qsizetype i = 0; i < n;) {
        const char32_t cp = next_code_point(p, n, i);
        if (cp < 0x80) {
            *w++ = static_cast<char>(cp);  // the short way for ASCII, most of most texts
            continue;
        }
        w = put_utf8(w, QChar::isSurrogate(cp) ? char32_t(0xFFFD) : cp);
    }
    return out;
}

}  // namespace

std::optional<qsizetype> utf8_length(QStringView text, qsizetype limit)
{
    qsizetype size = 0;
    for_each_code_point(text, [&size](char32_t cp) { size += utf8_units(cp); });
    return within(size, limit);
}

std::optional<QByteArray> encode_utf8_strict(QStringView text, char16_t *bad_unit)
{
    return encode_utf8(text, false, bad_unit);
}

QByteArray encode_utf8_lossy(QStringView text)
{
    // With replacement on, the shared routine has no path that returns nothing, so the dereference
    // holds; a text that is too long throws instead.
    return *encode_utf8(text, true, nullptr);
}

void Utf8Encoder::put(char32_t unit, QByteArray &out)
{
    // At most seven bytes are used: three for the U+FFFD of a surrogate left waiting and four for
    // the new code point.
    char buffer[8];
    char *w = buffer;
    if (pending_high_ != 0) {
        if (QChar::isLowSurrogate(unit)) {
            w = put_utf8(w, QChar::surrogateToUcs4(pending_high_, static_cast<char16_t>(unit)));
            pending_high_ = 0;
            out.append(buffer, static_cast<int>(w - buffer));
            return;
        }
        // The waiting surrogate turned out to be alone. The new unit is still handled below and
        // may itself begin a wait.
        w = put_utf8(w, 0xFFFD);
        pending_high_ = 0;
    }
    if (QChar::isHighSurrogate(unit))
        pending_high_ = static_cast<char16_t>(unit);
    else
        w = put_utf8(w, QChar::isLowSurrogate(unit) ? char32_t(0xFFFD) : unit);
    out.append(buffer, static_cast<int>(w - buffer));
}

void Utf8Encoder::encode(QStringView units, QByteArray &out)
{
    const char16_t *p = units.utf16();
    const qsizetype n = units.size();
    qsizetype i = 0;
    // Settles what the last piece left behind before the fast loop starts. It repeats while the
    // unit just read is another high surrogate.
    while (pending_high_ != 0 && i < n)
        put(p[i++], out);
    const int at = out.size();
    // Three bytes for each unit is the upper bound: a single unit needs at most three, and a pair
    // needs four for its two.
    if (!within(at + 3 * (n - i), kMaxByteLength))
        throw ResultTooLong();
    out.resize(at + static_cast<int>(3 * (n - i)));
    char *const begin = out.data() + at;
    char *w = begin;
    while (i < n) {
        const char16_t u = p[i];
        if (u < 0x80) {
            *w++ = static_cast<char>(u);
            ++i;
            continue;
        }
        if (QChar::isHighSurrogate(u)) {
            // The other half may come with the next piece, so nothing is written for this unit
            // yet.
            if (i + 1 >= n) {
                pending_high_ = u;
                ++i;
                break;
            }
            if (QChar::isLowSurrogate(p[i + 1])) {
                w = put_utf8(w, QChar::surrogateToUcs4(u, p[i + 1]));
                i += 2;
                continue;
            }
        }
        // Reached by a high surrogate without its partner as well. Only one unit is passed, so the
        // one after it is looked at in its own right.
        w = put_utf8(w, QChar::isSurrogate(u) ? char32_t(0xFFFD) : char32_t(u));
        ++i;
    }
    out.truncate(at + static_cast<int>(w - begin));
}

void Utf8Encoder::finish(QByteArray &out)
{
    if (pending_high_ != 0) {
        char buffer[4];
        out.append(buffer, static_cast<int>(put_utf8(buffer, 0xFFFD) - buffer));
        // Clearing the state lets the same encoder start another text.
        pending_high_ = 0;
    }
}

}  // namespace cipherdesk
