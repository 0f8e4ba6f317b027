// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/morse.h"

#include <QChar>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace cipherdesk {

namespace {

// International Morse Code (ITU-R M.1677-1): a to z, then 0 to 9.
constexpr std::array<const char *, 36> kCodes = {
    ".-",    "-...",  "-.-.",  "-..",   ".",     "..-.",  "--.",   "....",  "..",
    ".---",  "-.-",   ".-..",  "--",    "-.",    "---",   ".--.",  "--.-",  ".-.",
    "...",   "-",     "..-",   "...-",  ".--",   "-..-",  "-.--",  "--..",  "-----",
    ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----."};

constexpr std::array<char16_t, 36> kSymbols = {
    u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l',
    u'm', u'n', u'o', u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x',
    u'y', u'z', u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'};

constexpr int kMaxCodeLength = 5;

// What the writer does with one code point: an index into kCodes, or one of these.
constexpr int kLoneSpace = -1;  // a space, or a letter or number without a code
constexpr int kMarker = -2;     // anything else: "[-]"

inline int ascii_code_index(char32_t cp)
{
    if (cp >= U'a' && cp <= U'z')
        return static_cast<int>(cp - U'a');
    if (cp >= U'A' && cp <= U'Z')
        return static_cast<int>(cp - U'A');
    if (cp >= U'0' && cp <= U'9')
        return 26 + static_cast<int>(cp - U'0');
    return -1;
}

// Letters and numbers are general categories L* and N*, from QtCore's Unicode tables
// (Unicode 13.0 in Qt 5.15).
inline bool is_alphanumeric(char32_t cp)
{
    switch (QChar::category(static_cast<uint>(cp))) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Letters and numbers outside ASCII whose full lower-case mapping (with the special
// casings, so U+0130 gives two characters) is one table entry, such as U+212A KELVIN
// SIGN -> k. Found once from QtCore's tables: only characters whose simple mapping is
// ASCII can qualify, since the special casings only ever lengthen a mapping.
const std::vector<std::pair<char32_t, int>> &non_ascii_codes()
{
    static const std::vector<std::pair<char32_t, int>> found = [] {
        std::vector<std::pair<char32_t, int>> codes;
        for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
            if (QChar::toLower(cp) >= 0x80 || !is_alphanumeric(cp))
                continue;
            const QString lower = QString::fromUcs4(&cp, 1).toLower();
            const int index = lower.size() == 1 ? ascii_code_index(lower.at(0).unicode()) : -1;
            if (index >= 0)
                codes.emplace_back(cp, index);
        }
        return codes;
    }();
    return found;
}

inline int classify(char32_t cp)
{
    if (cp < 0x80) {
        const int index = ascii_code_index(cp);
        if (index >= 0)
            return index;
        return cp == U' ' ? kLoneSpace : kMarker;
    }
    // The table holds only letters and numbers, so a character found there needs no
    // look at its category.
    if (QChar::toLower(static_cast<uint>(cp)) < 0x80) {
        for (const auto &[character, index] : non_ascii_codes())
            if (character == cp)
                return index;
    }
    return is_alphanumeric(cp) ? kLoneSpace : kMarker;
}

// What the writer appends for each class: a code and its space, a lone space, or the
// marker, kept in fixed slots so that each is one copy.
constexpr int kPieceSlot = 8;
constexpr int kPieceOffset = 2;  // kMarker is -2

struct Piece {
    std::array<char16_t, kPieceSlot> units{};
    int length = 0;
};

std::array<Piece, 36 + kPieceOffset> pieces()
{
    std::array<Piece, 36 + kPieceOffset> table{};
    auto fill = [](Piece &piece, const char *text) {
        for (; *text; ++text)
            piece.units[static_cast<std::size_t>(piece.length++)] = static_cast<char16_t>(*text);
    };
    fill(table[kMarker + kPieceOffset], "[-]");
    fill(table[kLoneSpace + kPieceOffset], " ");
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        fill(table[i + kPieceOffset], kCodes[i]);
        fill(table[i + kPieceOffset], " ");
    }
    return table;
}

const std::array<Piece, 36 + kPieceOffset> kPieces = pieces();

// Calls f(class) for every code point of text.
template <class F> inline void for_each_class(QStringView text, F &&f)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u < 0x80) {
            f(classify(u));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n &&
                   QChar::isLowSurrogate(p[i + 1].unicode())) {
            f(classify(QChar::surrogateToUcs4(u, p[i + 1].unicode())));
            ++i;
        } else {
            f(classify(u));  // a lone surrogate is no letter: the marker
        }
    }
}

// Codes as indices into a table: a leading 1 bit, then one bit per sign (dash = 1), so
// codes of up to five signs give indices below 64. Entry 0 means "no code".
std::array<char16_t, 64> reverse_table()
{
    std::array<char16_t, 64> table{};
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        unsigned index = 1;
        for (const char *s = kCodes[i]; *s; ++s)
            index = index * 2 + (*s == '-' ? 1 : 0);
        table[index] = kSymbols[i];
    }
    return table;
}

const std::array<char16_t, 64> kReverse = reverse_table();

// The reader's result for one piece: a space for the empty piece, the letter or digit of
// a code, or 0 for nothing.
inline char16_t piece_symbol(const QChar *piece, qsizetype length)
{
    if (length == 0)
        return u' ';
    if (length > kMaxCodeLength)
        return 0;
    // Without branches on the signs, which follow no pattern a predictor could learn.
    unsigned index = 1;
    bool other = false;
    for (qsizetype k = 0; k < length; ++k) {
        const char16_t c = piece[k].unicode();
        const bool dash = c == u'-';
        index = index * 2 + static_cast<unsigned>(dash);
        other |= !dash & (c != u'.');
    }
    return other ? 0 : kReverse[index];
}

}  // namespace

QString morse(QStringView plaintext)
{
    // First pass: classify each code point once and add up the exact length.
    std::vector<std::int8_t> classes;
    classes.reserve(static_cast<std::size_t>(plaintext.size()));
    qsizetype length = 0;
    for_each_class(plaintext, [&classes, &length](int cls) {
        classes.push_back(static_cast<std::int8_t>(cls));
        length += kPieces[cls + kPieceOffset].length;
    });

    // Second pass: every piece is copied as a whole slot of kPieceSlot units, which the
    // spare units at the end make room for, and the result is then cut to its length.
    QString out(static_cast<int>(length + kPieceSlot), Qt::Uninitialized);
    char16_t *w = reinterpret_cast<char16_t *>(out.data());
    for (const std::int8_t cls : classes) {
        const Piece &piece = kPieces[cls + kPieceOffset];
        std::memcpy(w, piece.units.data(), sizeof piece.units);
        w += piece.length;
    }
    out.resize(static_cast<int>(length));
    return out;
}

QString decrypt_morse(QStringView morse_code)
{
    const QChar *p = morse_code.data();
    const qsizetype n = morse_code.size();
    // Every piece and every token writes at most one character; there are at most
    // n + 1 tokens and n + 1 pieces, so 2n + 2 is enough.
    QString out(static_cast<int>(2 * n + 2), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;
    auto emit_piece = [&w, p](qsizetype from, qsizetype to) {
        const char16_t symbol = piece_symbol(p + from, to - from);
        if (symbol != 0)
            *w++ = QChar(symbol);
    };

    qsizetype i = 0;
    for (;;) {
        // One token: from i to the next space or the end.
        qsizetype piece_start = i;
        qsizetype j = i;
        while (j < n && p[j] != u' ') {
            if (p[j] == u'[' && j + 2 < n && p[j + 1] == u'-' && p[j + 2] == u']') {
                emit_piece(piece_start, j);
                j += 3;
                piece_start = j;
            } else {
                ++j;
            }
        }
        emit_piece(piece_start, j);
        *w++ = QLatin1Char(' ');
        if (j >= n)
            break;
        i = j + 1;
    }

    const qsizetype written = w - begin;
    out.resize(static_cast<int>(written));
    if (written < out.capacity() / 2)
        out.squeeze();
    return out;
}

}  // namespace cipherdesk

namespace cipherdesk {

namespace {

// The writer's bytes for each ASCII character, in fixed slots as in kPieces.
struct AsciiPieces {
    std::array<std::array<char, kPieceSlot>, 128> bytes{};
    std::array<unsigned char, 128> length{};
};

AsciiPieces ascii_pieces()
{
    AsciiPieces table;
    for (char32_t c = 0; c < 0x80; ++c) {
        const Piece &piece = kPieces[classify(c) + kPieceOffset];
        for (int k = 0; k < piece.length; ++k)
            table.bytes[c][k] = static_cast<char>(piece.units[k]);
        table.length[c] = static_cast<unsigned char>(piece.length);
    }
    return table;
}

const AsciiPieces kAsciiPieces = ascii_pieces();

}  // namespace

void MorseEncodeStream::feed(std::string_view piece, QByteArray &out)
{
    // At most five signs and a space for one byte; each copy writes a whole slot.
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    const int at = out.size();
    out.resize(at + static_cast<int>(6 * n + kPieceSlot));
    char *const begin = out.data() + at;
    char *w = begin;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            std::memcpy(w, kAsciiPieces.bytes[b].data(), kPieceSlot);
            w += kAsciiPieces.length[b];
            ++i;
            continue;
        }
        const Piece &code = kPieces[classify(next_utf8_code_point(s, i)) + kPieceOffset];
        for (int k = 0; k < code.length; ++k)
            *w++ = static_cast<char>(code.units[k]);
    }
    out.truncate(at + static_cast<int>(w - begin));
}

inline void MorseDecodeStream::add(unsigned char c)
{
    const bool dash = c == '-';
    index_ = index_ * 2 + static_cast<unsigned>(dash);
    other_ |= !dash & (c != '.');
    if (length_ <= kMaxCodeLength)
        ++length_;
}

inline char *MorseDecodeStream::end_piece(char *w)
{
    char16_t symbol = u' ';
    if (length_ != 0)
        symbol = length_ > kMaxCodeLength || other_ ? 0 : kReverse[index_ & 63];
    if (symbol != 0)
        *w++ = static_cast<char>(symbol);
    length_ = 0;
    index_ = 1;
    other_ = false;
    return w;
}

void MorseDecodeStream::feed(std::string_view piece, QByteArray &out)
{
    // Every byte writes at most two characters (a piece's symbol and a token's space).
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    const int at = out.size();
    out.resize(at + static_cast<int>(2 * n));
    char *const begin = out.data() + at;
    char *w = begin;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (marker_ != 0) {
            // Inside a possible "[-]": it either completes or its bytes join the piece.
            if (marker_ == 1 && c == '-') {
                marker_ = 2;
                continue;
            }
            if (marker_ == 2 && c == ']') {
                marker_ = 0;
                w = end_piece(w);
                continue;
            }
            add('[');
            if (marker_ == 2)
                add('-');
            marker_ = 0;
        }
        if (c == ' ') {
            w = end_piece(w);
            *w++ = ' ';
        } else if (c == '[') {
            marker_ = 1;
        } else {
            add(c);
        }
    }
    out.truncate(at + static_cast<int>(w - begin));
}

void MorseDecodeStream::finish(QByteArray &out)
{
    if (marker_ != 0) {
        add('[');
        if (marker_ == 2)
            add('-');
        marker_ = 0;
    }
    char buffer[2];
    char *w = end_piece(buffer);
    *w++ = ' ';
    out.append(buffer, static_cast<int>(w - buffer));
}

}  // namespace cipherdesk
