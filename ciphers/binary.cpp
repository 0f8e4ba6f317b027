// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/binary.h"

#include "ciphers/byte_words.h"
#include "ciphers/text.h"

#include <QChar>

#include <array>
#include <cstdint>

namespace cipherdesk {

namespace {
// The number of base-2 digits of cp without leading zeros; zero has one digit.
inline int group_digits(char32_t cp)
{
    return cp == 0 ? 1 : 32 - __builtin_clz(static_cast<unsigned>(cp));
}
}  // namespace

std::optional<qsizetype> binary_length(QStringView plaintext, qsizetype limit)
{
    // Up to 23 units per code point: counted in qsizetype, which cannot overflow here.
    qsizetype length = 0;
    for_each_code_point(
        plaintext, [&length](char32_t cp) { length += cp == U' ' ? 1 : group_digits(cp) + 2; });
    return within(length, limit);
}

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The number of base-2 digits of cp without leading zeros; zero has one digit.
inline int digit_count(char32_t cp)
{
    return cp == 0 ? 1 : 32 - __builtin_clz(static_cast<unsigned>(cp));
}

struct NoTrace {
    void code_point(char32_t) {}
    void group(qsizetype, qsizetype, char32_t) {}
    void skipped(qsizetype, qsizetype, steps::BinarySkip) {}
    void finish(qsizetype) {}
};

template <class Trace> QString write_binary(QStringView plaintext, Trace &&trace)
{
    // Two passes: the exact length first, so the result is allocated once.
    const std::optional<qsizetype> length = binary_length(plaintext);
    if (!length)
        throw ResultTooLong();

    QString out(static_cast<int>(*length), Qt::Uninitialized);
    QChar *w = out.data();
    for_each_code_point(plaintext, [&w, &trace](char32_t cp) {
        trace.code_point(cp);
        if (cp == U' ') {
            *w++ = QLatin1Char(' ');
            return;
        }
        *w++ = QLatin1Char('[');
        for (int bit = digit_count(cp) - 1; bit >= 0; --bit)
            *w++ = QLatin1Char(((cp >> bit) & 1u) != 0 ? '1' : '0');
        *w++ = QLatin1Char(']');
    });
    return out;
}

template <class Trace> QString read_binary(QStringView binary_text, Trace &&trace)
{
    const QChar *p = binary_text.data();
    const qsizetype n = binary_text.size();
    // A group of at least three units gives at most two.
    QString out(static_cast<int>(n), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;

    qsizetype i = 0;
    while (i < n) {
        if (p[i] != u'[') {
            ++i;
            continue;
        }
        // The first "]" or line feed after this "[" decides. A line feed (or the end)
        // means that no "[" before it starts a group either, so the scan skips to it:
        // this keeps a long line of "[" without "]" linear.
        qsizetype j = i + 1;
        while (j < n && p[j] != u']' && p[j] != u'\n')
            ++j;
        if (j >= n) {
            trace.skipped(i, n, steps::BinarySkip::NotClosed);
            break;
        }
        if (p[j] == u'\n') {
            trace.skipped(i, j, steps::BinarySkip::NotClosed);
            i = j + 1;
            continue;
        }
        const qsizetype from = i;
        const QStringView content = binary_text.mid(i + 1, j - i - 1);
        i = j + 1;
        if (content.size() == 1 && content.at(0) == u' ') {
            *w++ = QLatin1Char(' ');
            trace.group(from, i, U' ');
            continue;
        }
        const std::optional<WholeNumber> number = read_whole_number(content, NumberBase::Binary);
        if (!number || number->negative || number->saturated ||
            number->magnitude > kLastCodePoint) {
            trace.skipped(from, i,
                          !number            ? steps::BinarySkip::NotBase2
                          : number->negative ? steps::BinarySkip::Negative
                                             : steps::BinarySkip::AboveMax);
            continue;
        }
        const auto cp = static_cast<char32_t>(number->magnitude);
        trace.group(from, i, cp);
        if (cp > 0xFFFF) {
            *w++ = QChar(QChar::highSurrogate(cp));
            *w++ = QChar(QChar::lowSurrogate(cp));
        } else {
            *w++ = QChar(static_cast<char16_t>(cp));
        }
    }

    trace.finish(n);

    const qsizetype written = w - begin;
    out.resize(static_cast<int>(written));
    if (written < out.capacity() / 2)
        out.squeeze();
    return out;
}

// Records the rows of a traced reading; text between groups makes rows of its own.
class ReadTracer {
public:
    ReadTracer(QStringView text, steps::BinarySteps &steps) : text_(text), steps_(steps) {}

    void group(qsizetype from, qsizetype to, char32_t cp)
    {
        outside(from);
        steps::BinaryDecodeRow row;
        row.position = from + 1;
        row.kind = steps::BinaryDecodeKind::Group;
        row.input = text_.mid(from, to - from).toString();
        row.value = cp;
        append_code_point(row.output, cp);
        steps_.decoded.add(std::move(row));
        done_ = to;
    }

    void skipped(qsizetype from, qsizetype to, steps::BinarySkip reason)
    {
        outside(from);
        steps::BinaryDecodeRow row;
        row.position = from + 1;
        row.kind = steps::BinaryDecodeKind::Skipped;
        row.input = text_.mid(from, to - from).toString();
        row.reason = reason;
        steps_.decoded.add(std::move(row));
        done_ = to;
    }

    void finish(qsizetype n) { outside(n); }

private:
    void outside(qsizetype upto)
    {
        if (upto <= done_)
            return;
        steps::BinaryDecodeRow row;
        row.position = done_ + 1;
        row.kind = steps::BinaryDecodeKind::Skipped;
        row.input = text_.mid(done_, upto - done_).toString();
        row.reason = steps::BinarySkip::OutsideGroup;
        steps_.decoded.add(std::move(row));
        done_ = upto;
    }

    QStringView text_;
    steps::BinarySteps &steps_;
    qsizetype done_ = 0;
};

}  // namespace

QString binary(QStringView plaintext)
{
    return write_binary(plaintext, NoTrace{});
}

QString decrypt_binary(QStringView binary_text)
{
    return read_binary(binary_text, NoTrace{});
}

QString binary_traced(QStringView plaintext, steps::BinarySteps &steps)
{
    steps.encode = true;
    struct Tracer : NoTrace {
        steps::BinarySteps &steps;
        explicit Tracer(steps::BinarySteps &s) : steps(s) {}
        void code_point(char32_t cp)
        {
            steps::BinaryEncodeRow row;
            row.position = steps.encoded.count() + 1;
            row.code_point = cp;
            row.output = cp == U' ' ? QStringLiteral(" ")
                                    : QLatin1Char('[') + QString::number(cp, 2) + QLatin1Char(']');
            steps.encoded.add(std::move(row));
        }
    };
    return write_binary(plaintext, Tracer(steps));
}

QString decrypt_binary_traced(QStringView binary_text, steps::BinarySteps &steps)
{
    steps.encode = false;
    return read_binary(binary_text, ReadTracer(binary_text, steps));
}

}  // namespace cipherdesk

namespace cipherdesk {

namespace {

// The writer's bytes for each ASCII character, "[" + at most seven digits + "]".
struct AsciiGroups {
    std::array<std::array<char, 16>, 128> bytes{};
    std::array<unsigned char, 128> length{};
};

AsciiGroups ascii_groups()
{
    AsciiGroups table;
    for (char32_t c = 0; c < 0x80; ++c) {
        const QByteArray group = binary(QString(QChar(static_cast<char16_t>(c)))).toLatin1();
        std::memcpy(table.bytes[c].data(), group.constData(),
                    static_cast<std::size_t>(group.size()));
        table.length[c] = static_cast<unsigned char>(group.size());
    }
    return table;
}

// Whether an ASCII byte can stand in a group that reads as a number: white space, a
// sign, the digits 0 and 1, an underscore or the b of a prefix. Others outside ASCII can
// (digits and white space of other scripts).
inline bool may_stand_in_number(unsigned char c)
{
    return c >= 0x80 || c == '0' || c == '1' || c == '_' || c == '+' || c == '-' || c == 'b' ||
           c == 'B' || c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// A group that is still open may be long only by leading zeros if it is to read as a
// number; a run of them after an optional sign is cut to two, which reads the same (two
// zeros cannot turn into a "0b" prefix), so that such a group does not grow the memory.
void shorten_leading_zeros(QByteArray &content)
{
    constexpr int kLongContent = 1 << 12;
    if (content.size() < kLongContent)
        return;
    const int start = content.at(0) == '+' || content.at(0) == '-' ? 1 : 0;
    int zeros = 0;
    while (start + zeros < content.size() && content.at(start + zeros) == '0')
        ++zeros;
    if (zeros > 2)
        content.remove(start, zeros - 2);
}

}  // namespace

void BinaryEncodeStream::feed(std::string_view piece, QByteArray &out)
{
    static const AsciiGroups kAscii = ascii_groups();
    // At most nine bytes for an ASCII byte, and fewer per byte for longer sequences
    // (23 for four bytes); each ASCII copy writes a whole slot.
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    const int at = out.size();
    out.resize(at + static_cast<int>(9 * n + 16));
    char *const begin = out.data() + at;
    char *w = begin;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            std::memcpy(w, kAscii.bytes[b].data(), 16);
            w += kAscii.length[b];
            ++i;
            continue;
        }
        const char32_t cp = next_utf8_code_point(s, i);
        *w++ = '[';
        for (int bit = digit_count(cp) - 1; bit >= 0; --bit)
            *w++ = ((cp >> bit) & 1u) != 0 ? '1' : '0';
        *w++ = ']';
    }
    out.truncate(at + static_cast<int>(w - begin));
}

void BinaryDecodeStream::read_group(std::string_view content, QByteArray &out)
{
    if (content.size() == 1 && content[0] == ' ') {
        encoder_.put(U' ', out);
        return;
    }
    // Plain digits 0 and 1 are read here; anything else goes through the number reader.
    std::uint64_t value = 0;
    bool plain = !content.empty() && content.size() <= 64;
    for (std::size_t k = 0; plain && k < content.size(); ++k) {
        const unsigned digit = static_cast<unsigned char>(content[k]) - unsigned('0');
        plain = digit <= 1;
        value = value * 2 + digit;
    }
    if (!plain) {
        const std::optional<WholeNumber> number =
            read_whole_number(decode_valid_utf8(content), NumberBase::Binary);
        if (!number || number->negative || number->saturated)
            return;
        value = number->magnitude;
    }
    if (value <= kLastCodePoint)
        encoder_.put(static_cast<char32_t>(value), out);
}

namespace {

// Bits 0 to 7 in the opposite order.
constexpr std::array<unsigned char, 256> reversed_bytes()
{
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned k = 0; k < 8; ++k)
            r |= ((b >> k) & 1u) << (7 - k);
        table[b] = static_cast<unsigned char>(r);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kReversedBytes = reversed_bytes();

// A group read whole from the 16 bytes after its "[": its number, and the bytes up to
// and with its "]"; or 0 bytes where the group is not 1 to 15 digits 0 and 1 and a "]".
struct PlainGroup {
    unsigned value = 0;
    unsigned length = 0;
};

inline PlainGroup plain_group(const unsigned char *p)
{
    const std::uint64_t low = byte_words::load(p);
    const std::uint64_t high = byte_words::load(p + 8);
    const unsigned ones = byte_words::bits(byte_words::equal(low, '1')) |
                          byte_words::bits(byte_words::equal(high, '1')) << 8;
    const unsigned digits = ones | byte_words::bits(byte_words::equal(low, '0')) |
                            byte_words::bits(byte_words::equal(high, '0')) << 8;
    const unsigned closes = byte_words::bits(byte_words::equal(low, ']')) |
                            byte_words::bits(byte_words::equal(high, ']')) << 8;
    // The first byte that is no digit, with a bit above the 16 standing in for none
    // (which has no "]" either: the group is too long to take here).
    const unsigned count = byte_words::lowest_bit(~digits & 0x1FFFFu);
    if (count == 0 || ((closes >> count) & 1u) == 0)
        return {};
    // The first digit is the highest bit: the digits' bits reversed, then moved down.
    const unsigned reversed =
        unsigned(kReversedBytes[ones & 0xFF]) << 8 | kReversedBytes[ones >> 8];
    return {reversed >> (16 - count), count + 1};
}

}  // namespace

// The short way for the common text of groups of plain digits, one after another or with
// a space between them: from just after a "[", while nothing waits in the encoder (no
// high surrogate: a group of at most 15 digits is none, and writes its character at
// once). Returns where it stopped, with in_group_ telling whether a "[" was just read.
std::size_t BinaryDecodeStream::read_plain_groups(std::string_view piece, std::size_t i,
                                                  QByteArray &out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    // The 16 bytes of a group and the two after it.
    constexpr std::size_t kReach = 18;
    if (n - i < kReach)
        return i;
    // A group of d digits writes at most 3 bytes, and only from 12 digits up: never more
    // than it reads.
    const int at = out.size();
    out.resize(at + static_cast<int>(n - i));
    char *const begin = out.data() + at;
    char *w = begin;
    while (n - i >= kReach) {
        const PlainGroup group = plain_group(s + i);
        if (group.length == 0)
            break;
        if (group.value < 0x80)
            *w++ = static_cast<char>(group.value);
        else
            w = put_utf8(w, group.value);
        i += group.length;
        // The next group right after, or after one space.
        const unsigned open = s[i] == '[' ? 1 : 0;
        const unsigned space_open = s[i] == ' ' && s[i + 1] == '[' ? 2 : 0;
        if ((open | space_open) == 0) {
            in_group_ = false;
            break;
        }
        i += open | space_open;
    }
    out.truncate(at + static_cast<int>(w - begin));
    return i;
}

void BinaryDecodeStream::feed(std::string_view piece, QByteArray &out)
{
    const char *p = piece.data();
    const std::size_t n = piece.size();
    std::size_t i = 0;
    while (i < n) {
        if (!in_group_) {
            const void *open = std::memchr(p + i, '[', n - i);
            if (!open)
                return;
            i = static_cast<std::size_t>(static_cast<const char *>(open) - p) + 1;
            in_group_ = true;
            hopeless_ = false;
            content_.clear();
            continue;
        }
        if (content_.isEmpty() && !hopeless_ && !encoder_.waiting()) {
            i = read_plain_groups(piece, i, out);
            if (!in_group_)
                continue;
        }
        // The first "]" or line feed decides the group.
        std::size_t j = i;
        while (j < n && p[j] != ']' && p[j] != '\n')
            ++j;
        if (j >= n) {
            for (std::size_t k = i; !hopeless_ && k < n; ++k)
                hopeless_ = !may_stand_in_number(static_cast<unsigned char>(p[k]));
            if (hopeless_) {
                content_.clear();
            } else {
                content_.append(p + i, static_cast<int>(n - i));
                shorten_leading_zeros(content_);
            }
            return;
        }
        in_group_ = false;
        if (p[j] == ']') {
            if (content_.isEmpty() && !hopeless_) {
                read_group(piece.substr(i, j - i), out);
            } else if (!hopeless_) {
                content_.append(p + i, static_cast<int>(j - i));
                read_group(std::string_view(content_.constData(),
                                            static_cast<std::size_t>(content_.size())),
                           out);
            }
            content_.clear();
        }
        i = j + 1;
    }
}

void BinaryDecodeStream::finish(QByteArray &out)
{
    // A group still open at the end gives nothing.
    in_group_ = false;
    content_.clear();
    encoder_.finish(out);
}

}  // namespace cipherdesk
