// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/text_forms.h"

#include "ciphers/utf8.h"
#include "crypto/base64_runs.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace cipherdesk::crypto {

namespace {

constexpr std::int8_t kSpace = -2;
constexpr std::int8_t kInvalid = -1;

constexpr bool is_ascii_white_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Value of each ASCII character as a hexadecimal digit, or kSpace / kInvalid.
constexpr std::array<std::int8_t, 128> make_hex_table()
{
    std::array<std::int8_t, 128> table{};
    for (int c = 0; c < 128; ++c) {
        if (c >= '0' && c <= '9')
            table[c] = static_cast<std::int8_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            table[c] = static_cast<std::int8_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            table[c] = static_cast<std::int8_t>(c - 'A' + 10);
        else if (is_ascii_white_space(static_cast<char16_t>(c)))
            table[c] = kSpace;
        else
            table[c] = kInvalid;
    }
    return table;
}
constexpr std::array<std::int8_t, 128> kHex = make_hex_table();

constexpr std::uint8_t kPad = 64;
constexpr std::uint8_t kSkip = 65;

// Value of each ASCII character in the Base64 alphabet, or kPad / kSkip.
constexpr std::array<std::uint8_t, 128> make_base64_table()
{
    std::array<std::uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c) {
        if (c >= 'A' && c <= 'Z')
            table[c] = static_cast<std::uint8_t>(c - 'A');
        else if (c >= 'a' && c <= 'z')
            table[c] = static_cast<std::uint8_t>(c - 'a' + 26);
        else if (c >= '0' && c <= '9')
            table[c] = static_cast<std::uint8_t>(c - '0' + 52);
        else if (c == '+')
            table[c] = 62;
        else if (c == '/')
            table[c] = 63;
        else if (c == '=')
            table[c] = kPad;
        else
            table[c] = kSkip;
    }
    return table;
}
constexpr std::array<std::uint8_t, 128> kBase64 = make_base64_table();

// The same for every byte, 255 for those outside ASCII.
constexpr std::array<std::uint8_t, 256> make_base64_byte_table()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = c < 128 ? static_cast<std::uint8_t>(kBase64[c]) : 255;
    return table;
}

constexpr std::array<std::uint8_t, 256> kBase64Bytes = make_base64_byte_table();

int hex_value(char16_t c)
{
    return c < 128 ? kHex[c] : kInvalid;
}

Error hex_error(const QString &what)
{
    return Error{QStringLiteral("hexadecimal text: ") + what};
}

}  // namespace

std::optional<qsizetype> hex_length(qsizetype bytes)
{
    // Qt sizes its hex and Base64 results in int, unchecked: they are checked here.
    return within(2 * bytes, kMaxTextLength);
}

std::optional<qsizetype> base64_length(qsizetype bytes)
{
    return within((bytes + 2) / 3 * 4, kMaxTextLength);
}

QString write_hex(const QByteArray &bytes)
{
    if (!hex_length(bytes.size()))
        throw ResultTooLong();
    return QString::fromLatin1(bytes.toHex());
}

Result<QByteArray> read_hex(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    QByteArray out(n / 2, Qt::Uninitialized);
    char *w = out.data();
    qsizetype i = 0;
    while (i < n) {
        const int high = hex_value(p[i]);
        if (high >= 0) {
            if (i + 1 >= n)
                return hex_error(QStringLiteral("the last digit has no partner"));
            const int low = hex_value(p[i + 1]);
            if (low < 0) {
                if (p[i + 1] < 128 && kHex[p[i + 1]] == kSpace)
                    return hex_error(
                        QStringLiteral("white space inside a pair of digits at character %1")
                            .arg(i + 2));
                return hex_error(
                    QStringLiteral("character %1 is not a hexadecimal digit").arg(i + 2));
            }
            *w++ = static_cast<char>((high << 4) | low);
            i += 2;
        } else if (high == kSpace) {
            ++i;
        } else {
            return hex_error(QStringLiteral("character %1 is not a hexadecimal digit").arg(i + 1));
        }
    }
    out.truncate(static_cast<int>(w - out.constData()));
    return out;
}

QString write_base64(const QByteArray &bytes)
{
    if (!base64_length(bytes.size()))
        throw ResultTooLong();
    return QString::fromLatin1(bytes.toBase64());
}

namespace {

// Whole groups of four data characters, the usual case between groups, read four at a
// time from p[i] on while they last: moves i and w past them. `value` gives a
// character's value, 64 and above for anything but a data character.
template <class Index, class Value>
void read_groups_of_four(Index &i, Index n, char *&w, const Value &value)
{
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        if ((a | b | c | d) >= 64)
            return;
        const std::uint32_t four = (a << 18) | (b << 12) | (c << 6) | d;
        w[0] = static_cast<char>(four >> 16);
        w[1] = static_cast<char>(four >> 8);
        w[2] = static_cast<char>(four);
        w += 3;
    }
}

// The lenient reading on UTF-16 units or bytes alike: writes the bytes at w and gives
// their number. Each group of four characters read gives at most three bytes, so w may
// be the text's own bytes.
// With `reading`, also tells what was kept and what was skipped.
template <class Unit>
Result<qsizetype> read_base64_into(const Unit *p, qsizetype n, char *w,
                                   steps::Base64Reading *reading = nullptr)
{
    char *const begin = w;
    std::uint32_t group = 0;  // the current group's data bits
    int held = 0;             // data characters in the current group, 0 to 3
    int pads = 0;             // = signs since the group's last data character
    qsizetype i = 0;
    // A character's value, or 64 and above for all that is not a data character.
    auto value = [p](qsizetype at) -> std::uint32_t {
        const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(p[at]));
        if constexpr (sizeof(Unit) == 1)
            return kBase64Bytes[c];
        else
            return c < 128 ? static_cast<std::uint32_t>(kBase64[c]) : 255U;
    };
    for (; i < n; ++i) {
        if (held == 0) {
            // Between groups (where no = sign is pending).
            read_groups_of_four(i, n, w, value);
            if (i >= n)
                break;
        }
        const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(p[i]));
        if (c >= 128)
            return Error{QStringLiteral("Base64 text: character %1 is outside ASCII").arg(i + 1)};
        const int v = kBase64[c];
        if (v < 64) {
            group = (group << 6) | static_cast<std::uint32_t>(v);
            pads = 0;
            if (++held == 4) {
                *w++ = static_cast<char>(group >> 16);
                *w++ = static_cast<char>(group >> 8);
                *w++ = static_cast<char>(group);
                group = 0;
                held = 0;
            }
        } else if (v == kPad && held >= 2) {
            if (held + ++pads == 4)
                break;
        }
    }
    if (reading) {
        // Counted apart from the reading itself, which keeps its loop as it is.
        const qsizetype end = i < n ? i + 1 : n;
        *reading = steps::Base64Reading{};
        for (qsizetype k = 0; k < end; ++k) {
            const auto c =
                static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(p[k]));
            if (c < 128 && kBase64[c] < 64)
                ++reading->kept;
        }
        reading->padding = i < n ? pads : 0;
        reading->skipped = end - reading->kept - reading->padding;
        reading->ignored = n - end;
    }
    if (i < n) {
        // The group was completed by = signs: it gives one byte for two data characters
        // and two for three. The rest of the text is ignored, but must still be ASCII.
        if (held == 2) {
            *w++ = static_cast<char>(group >> 4);
        } else {
            *w++ = static_cast<char>(group >> 10);
            *w++ = static_cast<char>(group >> 2);
        }
        for (++i; i < n; ++i)
            if (static_cast<std::make_unsigned_t<Unit>>(p[i]) >= 128)
                return Error{
                    QStringLiteral("Base64 text: character %1 is outside ASCII").arg(i + 1)};
    } else if (held != 0) {
        return Error{QStringLiteral("Base64 text ends inside a group of four characters (%1 "
                                    "data character%2 without completing = signs)")
                         .arg(held)
                         .arg(held == 1 ? QString() : QStringLiteral("s"))};
    }
    return static_cast<qsizetype>(w - begin);
}

}  // namespace

Result<QByteArray> read_base64_lenient(QStringView text, steps::Base64Reading *reading)
{
    QByteArray out(static_cast<int>(text.size() / 4 * 3 + 3), Qt::Uninitialized);
    const Result<qsizetype> written =
        read_base64_into(text.utf16(), text.size(), out.data(), reading);
    if (!written)
        return written.error();
    out.truncate(static_cast<int>(written.value()));
    return out;
}

Result<qsizetype> read_base64_lenient_in_place(QByteArray &text)
{
    char *const bytes = text.data();
    Base64LenientReader reader;
    const std::size_t written =
        reader.feed(std::string_view(bytes, static_cast<std::size_t>(text.size())), bytes);
    if (std::optional<Error> error = reader.finish())
        return std::move(*error);
    text.truncate(static_cast<int>(written));
    return static_cast<qsizetype>(written);
}

std::size_t Base64LenientReader::feed(std::string_view piece, char *w)
{
    const auto *p = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    char *const begin = w;
    std::size_t i = 0;
    if (!ended_ && !failed()) {
        for (; i < n; ++i) {
            if (held_ == 0) {
                // Between groups (where no = sign is pending): long runs of data
                // characters with the vector instructions, then groups four at a time.
                const std::size_t run = decode_base64_run(piece.data() + i, n - i, w);
                i += run;
                w += run / 4 * 3;
                read_groups_of_four(
                    i, n, w, [p](std::size_t at) -> std::uint32_t { return kBase64Bytes[p[at]]; });
                if (i >= n)
                    break;
            }
            const std::uint32_t v = kBase64Bytes[p[i]];
            if (v < 64) {
                group_ = (group_ << 6) | v;
                pads_ = 0;
                if (++held_ == 4) {
                    *w++ = static_cast<char>(group_ >> 16);
                    *w++ = static_cast<char>(group_ >> 8);
                    *w++ = static_cast<char>(group_);
                    group_ = 0;
                    held_ = 0;
                }
            } else if (v == 255) {
                outside_ascii_at_ = read_ + i + 1;
                break;
            } else if (v == kPad && held_ >= 2 && held_ + ++pads_ == 4) {
                // One byte for two data characters, two for three.
                if (held_ == 2) {
                    *w++ = static_cast<char>(group_ >> 4);
                } else {
                    *w++ = static_cast<char>(group_ >> 10);
                    *w++ = static_cast<char>(group_ >> 2);
                }
                ended_ = true;
                ++i;
                break;
            }
        }
    }
    if (ended_ && !failed()) {
        // The rest of the text is ignored, but must still be ASCII.
        const std::size_t ascii = i + ascii_prefix(piece.substr(i));
        if (ascii < n)
            outside_ascii_at_ = read_ + ascii + 1;
    }
    read_ += n;
    return static_cast<std::size_t>(w - begin);
}

std::optional<Error> Base64LenientReader::finish() const
{
    if (outside_ascii_at_)
        return Error{QStringLiteral("Base64 text: character %1 is outside ASCII")
                         .arg(static_cast<qulonglong>(*outside_ascii_at_))};
    if (!ended_ && held_ != 0)
        return Error{QStringLiteral("Base64 text ends inside a group of four characters (%1 "
                                    "data character%2 without completing = signs)")
                         .arg(held_)
                         .arg(held_ == 1 ? QString() : QStringLiteral("s"))};
    return std::nullopt;
}

}  // namespace cipherdesk::crypto
