// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/morse.h"

#include "ciphers/byte_words.h"
#include "ciphers/text.h"

#include <QChar>

#include <algorithm>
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

// Calls f(class, code point) for every code point of text.
template <class F> inline void for_each_class(QStringView text, F &&f)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u < 0x80) {
            f(classify(u), char32_t(u));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n &&
                   QChar::isLowSurrogate(p[i + 1].unicode())) {
            const char32_t cp = QChar::surrogateToUcs4(u, p[i + 1].unicode());
            f(classify(cp), cp);
            ++i;
        } else {
            f(classify(u), char32_t(u));  // a lone surrogate is no letter: the marker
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

namespace {

struct NoClassTrace {
    void operator()(int, char32_t) {}
};

template <class Trace> QString write_morse(QStringView plaintext, Trace &&trace)
{
    // First pass: classify each code point once and add up the exact length.
    std::vector<std::int8_t> classes;
    classes.reserve(static_cast<std::size_t>(plaintext.size()));
    qsizetype length = 0;
    for_each_class(plaintext, [&classes, &length, &trace](int cls, char32_t cp) {
        classes.push_back(static_cast<std::int8_t>(cls));
        length += kPieces[cls + kPieceOffset].length;
        trace(cls, cp);
    });
    if (!within(length, kMaxTextLength - kPieceSlot))
        throw ResultTooLong();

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

// A code's length in units: its signs and the gaps between them.
int code_units(const char *code)
{
    int units = 0;
    for (const char *s = code; *s; ++s)
        units += (*s == '-' ? steps::kMorseDash : steps::kMorseDot) +
                 (s == code ? 0 : steps::kMorseGapInCode);
    return units;
}

// Adds one code to a message's length: the gap since the code before it (between words
// when anything else came between them), then the code itself.
void add_code_units(steps::MorseSteps &steps, int units, bool word_break)
{
    if (steps.codes > 0)
        steps.total_units += static_cast<std::uint64_t>(word_break ? steps::kMorseGapBetweenWords
                                                                   : steps::kMorseGapBetweenCodes);
    steps.total_units += static_cast<std::uint64_t>(units);
    ++steps.codes;
}

struct NoPieceTrace {
    void operator()(const QChar *, qsizetype, qsizetype, char16_t, bool) {}
};

template <class Trace> QString read_morse(QStringView morse_code, Trace &&trace)
{
    const QChar *p = morse_code.data();
    const qsizetype n = morse_code.size();
    // Every piece and every token writes at most one character; there are at most
    // n + 1 tokens and n + 1 pieces, so 2n + 2 is enough. Where that bound is more than
    // a QString holds, the exact length is counted first: the result may still fit.
    qsizetype size = 2 * n + 2;
    if (!within(size, kMaxTextLength)) {
        const std::optional<qsizetype> exact = decrypt_morse_length(morse_code);
        if (!exact)
            throw ResultTooLong();
        size = *exact;
    }
    QString out(static_cast<int>(size), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;
    auto emit_piece = [&w, &trace, p](qsizetype from, qsizetype to, bool token_end) {
        const char16_t symbol = piece_symbol(p + from, to - from);
        if (symbol != 0)
            *w++ = QChar(symbol);
        trace(p, from, to, symbol, token_end);
    };

    qsizetype i = 0;
    for (;;) {
        // One token: from i to the next space or the end.
        qsizetype piece_start = i;
        qsizetype j = i;
        while (j < n && p[j] != u' ') {
            if (p[j] == u'[' && j + 2 < n && p[j + 1] == u'-' && p[j + 2] == u']') {
                emit_piece(piece_start, j, false);
                j += 3;
                piece_start = j;
            } else {
                ++j;
            }
        }
        emit_piece(piece_start, j, true);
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

}  // namespace

std::optional<qsizetype> morse_length(QStringView plaintext, qsizetype limit)
{
    qsizetype length = 0;
    for_each_class(plaintext,
                   [&length](int cls, char32_t) { length += kPieces[cls + kPieceOffset].length; });
    // The writer copies whole slots, so it needs kPieceSlot spare units at the end.
    return within(length, limit - kPieceSlot);
}

std::optional<qsizetype> decrypt_morse_length(QStringView morse_code, qsizetype limit)
{
    // The reader's loop, counting: one unit per piece that gives a character, one space
    // per token.
    const QChar *p = morse_code.data();
    const qsizetype n = morse_code.size();
    qsizetype length = 0;
    auto count_piece = [&length, p](qsizetype from, qsizetype to) {
        length += piece_symbol(p + from, to - from) != 0 ? 1 : 0;
    };
    qsizetype i = 0;
    for (;;) {
        qsizetype piece_start = i;
        qsizetype j = i;
        while (j < n && p[j] != u' ') {
            if (p[j] == u'[' && j + 2 < n && p[j + 1] == u'-' && p[j + 2] == u']') {
                count_piece(piece_start, j);
                j += 3;
                piece_start = j;
            } else {
                ++j;
            }
        }
        count_piece(piece_start, j);
        ++length;
        if (j >= n)
            break;
        i = j + 1;
    }
    return within(length, limit);
}

QString morse(QStringView plaintext)
{
    return write_morse(plaintext, NoClassTrace{});
}

QString decrypt_morse(QStringView morse_code)
{
    return read_morse(morse_code, NoPieceTrace{});
}

QString morse_traced(QStringView plaintext, steps::MorseSteps &steps)
{
    steps.encode = true;
    bool word_break = false;
    qsizetype position = steps.encoded.count();
    return write_morse(plaintext, [&](int cls, char32_t cp) {
        steps::MorseEncodeRow row;
        row.position = ++position;
        row.input = cp;
        const Piece &piece = kPieces[cls + kPieceOffset];
        row.output = QString::fromUtf16(piece.units.data(), piece.length);
        if (cls >= 0) {
            row.kind = steps::MorseEncodeKind::Code;
            row.units = code_units(kCodes[static_cast<std::size_t>(cls)]);
            add_code_units(steps, row.units, word_break);
            word_break = false;
        } else {
            row.kind = cls == kMarker ? steps::MorseEncodeKind::Marker
                       : cp == U' '   ? steps::MorseEncodeKind::Space
                                      : steps::MorseEncodeKind::NoCode;
            word_break = true;
        }
        steps.encoded.add(std::move(row));
    });
}

QString decrypt_morse_traced(QStringView morse_code, steps::MorseSteps &steps)
{
    steps.encode = false;
    bool word_break = false;
    return read_morse(morse_code, [&](const QChar *p, qsizetype from, qsizetype to, char16_t symbol,
                                      bool token_end) {
        steps::MorseDecodeRow row;
        row.position = from + 1;
        row.piece = QString(p + from, static_cast<int>(to - from));
        row.token_end = token_end;
        if (symbol == u' ') {
            row.kind = steps::MorseDecodeKind::Empty;
            row.output = QStringLiteral(" ");
            word_break = true;
        } else if (symbol != 0) {
            row.kind = steps::MorseDecodeKind::Code;
            row.output = QString(QChar(symbol));
            const std::size_t index = static_cast<std::size_t>(
                std::find(kSymbols.begin(), kSymbols.end(), symbol) - kSymbols.begin());
            row.units = code_units(kCodes[index]);
            add_code_units(steps, row.units, word_break);
            word_break = false;
        } else {
            row.kind = steps::MorseDecodeKind::Unknown;
            word_break = true;
        }
        // A piece cut off by "[-]" stands between words, as the marker does in writing.
        if (!token_end)
            word_break = true;
        steps.decoded.add(std::move(row));
    });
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

namespace {

// The reader's state is worked on in a local copy, which the compiler can keep in
// registers while the result is written byte by byte.
using MorseState = MorseDecodeStream::State;

inline void add_to_piece(MorseState &state, unsigned char c)
{
    const bool dash = c == '-';
    state.index = state.index * 2 + static_cast<unsigned>(dash);
    state.other |= !dash & (c != '.');
    if (state.length <= kMaxCodeLength)
        ++state.length;
}

inline char *end_piece(MorseState &state, char *w)
{
    char16_t symbol = u' ';
    if (state.length != 0)
        symbol = state.length > kMaxCodeLength || state.other ? 0 : kReverse[state.index & 63];
    if (symbol != 0)
        *w++ = static_cast<char>(symbol);
    state.length = 0;
    state.index = 1;
    state.other = false;
    return w;
}

// A "[" or "[-" that did not become a marker joins the piece.
inline void give_up_marker(MorseState &state)
{
    add_to_piece(state, '[');
    if (state.marker == 2)
        add_to_piece(state, '-');
    state.marker = 0;
}

// The short way through the reader, for the common text of codes, spaces and markers,
// compares bytes eight at a time (see byte_words.h).
// What the reader writes for a code of up to five signs and what ends it: keyed by the
// code's length times 64, plus its dash bits (dash = 1, the first sign in the lowest bit:
// the order in which the signs come in a word; bits above the length do not count),
// plus 384 when a space ends it rather than "[-]". The bytes are copied as a pair and
// `length` of them kept: the symbol, if the code has one (end_piece's space for the
// empty code), and the token's space after a space.
struct alignas(4) CodeEnd {
    std::array<char, 2> bytes{};
    unsigned char length = 0;
};

constexpr unsigned kSpaceEnd = (kMaxCodeLength + 1) * 64;
constexpr std::size_t kCodeEndCount = std::size_t(2) * kSpaceEnd;

std::array<CodeEnd, kCodeEndCount> code_ends()
{
    std::array<char, 64> symbols{};  // keyed by a leading 1 bit above the dash bits
    symbols[1] = ' ';
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        unsigned dashes = 0;
        unsigned length = 0;
        for (const char *s = kCodes[i]; *s; ++s, ++length)
            dashes |= (*s == '-' ? 1u : 0u) << length;
        symbols[dashes | (1u << length)] = static_cast<char>(kSymbols[i]);
    }
    std::array<CodeEnd, kCodeEndCount> table{};
    for (unsigned length = 0; length <= kMaxCodeLength; ++length) {
        for (unsigned bits = 0; bits < 64; ++bits) {
            const char symbol = symbols[(bits & ((1u << length) - 1)) | (1u << length)];
            for (const bool space : {false, true}) {
                CodeEnd &end = table[length * 64 + bits + (space ? kSpaceEnd : 0)];
                if (symbol != 0)
                    end.bytes[end.length++] = symbol;
                if (space)
                    end.bytes[end.length++] = ' ';
            }
        }
    }
    return table;
}

const std::array<CodeEnd, kCodeEndCount> kCodeEnds = code_ends();

// A block of 64 bytes as one bit per byte, byte k to bit k. A marker is found with two
// more loads, one and two bytes on, so a block needs two bytes after it.
constexpr std::size_t kBlock = 64;
constexpr std::size_t kBlockReach = kBlock + 2;

struct BlockBits {
    std::uint64_t dashes = 0;
    std::uint64_t signs = 0;
    std::uint64_t spaces = 0;
    std::uint64_t markers = 0;  // where a "[-]" starts
};

inline BlockBits block_bits(const unsigned char *p)
{
    BlockBits bits;
    // Word by word into the top byte, each moving the earlier ones down.
    for (std::size_t k = 0; k < kBlock; k += 8) {
        const std::uint64_t word = byte_words::load(p + k);
        const std::uint64_t dashes = byte_words::equal(word, '-');
        bits.dashes = (bits.dashes >> 8) | (std::uint64_t(byte_words::bits(dashes)) << 56);
        bits.signs = (bits.signs >> 8) |
                     (std::uint64_t(byte_words::bits(dashes | byte_words::equal(word, '.'))) << 56);
        bits.spaces = (bits.spaces >> 8) |
                      (std::uint64_t(byte_words::bits(byte_words::equal(word, ' '))) << 56);
        // "[", "-" and "]" at a byte and the two after it: all three XORs zero there.
        const std::uint64_t apart = (word ^ (byte_words::kLowBytes * '[')) |
                                    (byte_words::load(p + k + 1) ^ (byte_words::kLowBytes * '-')) |
                                    (byte_words::load(p + k + 2) ^ (byte_words::kLowBytes * ']'));
        bits.markers = (bits.markers >> 8) |
                       (std::uint64_t(byte_words::bits(byte_words::equal(apart, 0))) << 56);
    }
    return bits;
}

// Reads, from a clean state (no piece begun, no marker), the codes of up to five signs
// that end in a space or a "[-]" and lie whole in the block at s. Returns how many bytes
// it read: it stops, still in a clean state, before anything else (another byte, a
// longer code, a code cut off by the block's end), which is left to the byte-at-a-time
// reader or the next block. Writes exactly what that reader would write.
inline std::size_t read_block(const unsigned char *s, char *&out)
{
    const BlockBits bits = block_bits(s);
    // Anything that is neither a sign, a space nor part of a marker stops the reading.
    // A marker's "-" is among the signs, but no code is read across it: the next code
    // starts after its "]".
    const std::uint64_t others = ~(bits.signs | bits.spaces | bits.markers | (bits.markers << 2));
    const std::uint64_t before_others =
        others == 0 ? ~std::uint64_t(0) : (others & (~others + 1)) - 1;
    std::uint64_t ends = (bits.spaces | bits.markers) & before_others;

    char *w = out;
    unsigned start = 0;
    while (ends != 0) {
        const unsigned end = byte_words::lowest_bit(ends);
        ends &= ends - 1;
        const unsigned length = end - start;
        if (length > kMaxCodeLength)
            break;
        const unsigned space = static_cast<unsigned>(bits.spaces >> end) & 1;
        const CodeEnd &code =
            kCodeEnds[length * 64 + (static_cast<unsigned>(bits.dashes >> start) & 63) +
                      space * kSpaceEnd];
        // Both bytes are written whether or not they are kept: the buffer has room for
        // two per byte read.
        std::memcpy(w, code.bytes.data(), 2);
        w += code.length;
        start = end + 3 - 2 * space;
    }
    out = w;
    return start;
}

}  // namespace

void MorseDecodeStream::feed(std::string_view piece, QByteArray &out)
{
    // Every byte writes at most two characters (a piece's symbol and a token's space).
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    const int at = out.size();
    out.resize(at + static_cast<int>(2 * n));
    char *const begin = out.data() + at;
    char *w = begin;
    MorseState state = state_;
    // Where the blocks may be tried again after one that read nothing: not before 64
    // more bytes, twice as many after each such block in a row (up to 4 KiB), so that
    // text they cannot take costs little more than before.
    std::size_t blocks_from = 0;
    std::size_t blocks_wait = kBlock;
    for (std::size_t i = 0; i < n; ++i) {
        if (state.length == 0 && state.marker == 0 && i >= blocks_from) {
            while (n - i >= kBlockReach) {
                const std::size_t read = read_block(s + i, w);
                i += read;
                if (read == 0) {
                    blocks_from = i + blocks_wait;
                    blocks_wait = std::min(2 * blocks_wait, kBlock << 6);
                    break;
                }
                blocks_wait = kBlock;
            }
            if (i == n)
                break;
        }
        const unsigned char c = s[i];
        if (state.marker != 0) {
            // Inside a possible "[-]": it either completes or its bytes join the piece.
            if (state.marker == 1 && c == '-') {
                state.marker = 2;
                continue;
            }
            if (state.marker == 2 && c == ']') {
                state.marker = 0;
                w = end_piece(state, w);
                continue;
            }
            give_up_marker(state);
        }
        if (c == ' ') {
            w = end_piece(state, w);
            *w++ = ' ';
        } else if (c == '[') {
            state.marker = 1;
        } else {
            add_to_piece(state, c);
        }
    }
    state_ = state;
    out.truncate(at + static_cast<int>(w - begin));
}

void MorseDecodeStream::finish(QByteArray &out)
{
    if (state_.marker != 0)
        give_up_marker(state_);
    char buffer[2];
    char *w = end_piece(state_, buffer);
    *w++ = ' ';
    out.append(buffer, static_cast<int>(w - buffer));
    state_ = MorseState();
}

}  // namespace cipherdesk
