// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/text.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace cipherdesk {

namespace {

// The decimal value of a Unicode Nd digit, or -1.
inline int digit_value(char32_t cp)
{
    // ASCII digits are answered without a Unicode table lookup, and the next test turns down the
    // rest of ASCII just as cheaply.
    if (cp >= U'0' && cp <= U'9')
        return static_cast<int>(cp - U'0');
    if (cp < 0x80)
        return -1;
    // The category test comes first because digitValue also knows digits outside Nd, such as
    // superscripts, which must not count as digits of a number.
    if (QChar::category(static_cast<uint>(cp)) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(static_cast<uint>(cp));
}

// Accumulates the digits of a number: the value modulo the caller's modulus, taken in
// chunks so that most digits cost a multiply-add, and the magnitude saturating at 64 bits.
class DigitAccumulator {
public:
    // A modulus of 0 is taken as 1, so flush never divides by zero. The chunk limits keep flush
    // within 64 bits: nine decimal digits give a scale of 10^9 and 31 binary digits one of 2^31,
    // and either times a remainder below 2^32, plus the chunk, stays below 2^64.
    DigitAccumulator(unsigned base, std::uint32_t modulus)
        : base_(base), modulus_(modulus == 0 ? 1 : modulus), chunk_limit_(base == 10 ? 9 : 31),
          track_remainder_(modulus_ > 1)
    {
    }

    void add(unsigned digit)
    {
        // Every number is 0 modulo 1, so callers that need only the magnitude (a code
        // point) pay for nothing more once it has saturated.
        if (track_remainder_) {
            chunk_ = chunk_ * base_ + digit;
            chunk_scale_ *= base_;
            if (++chunk_len_ == chunk_limit_)
                flush();
        }
        if (__builtin_expect(!saturated_, 1)) {
            std::uint64_t next = 0;
            if (__builtin_mul_overflow(magnitude_, base_, &next) ||
                __builtin_add_overflow(next, digit, &next)) {
                // Once set, the flag stays set and later digits leave the magnitude alone. It is
                // needed beside the magnitude because UINT64_MAX is itself a value that fits. The
                // remainder goes on taking digits, so it stays exact for a number of any length.
                saturated_ = true;
                magnitude_ = UINT64_MAX;
            } else {
                magnitude_ = next;
            }
        }
    }

    // Flushes the last, partly filled chunk before reading the remainder. A negative value gets
    // the floored remainder: for -29 modulo 26 the digits give 3, and 26 - 3 = 23. A remainder of
    // 0 is left as it is, since 26 - 0 would fall outside 0 to 25.
    WholeNumber finish(bool minus)
    {
        flush();
        WholeNumber n;
        n.magnitude = magnitude_;
        n.saturated = saturated_;
        n.negative = minus && magnitude_ != 0;
        n.remainder = static_cast<std::uint32_t>(remainder_);
        if (n.negative && n.remainder != 0)
            n.remainder = modulus_ - n.remainder;
        return n;
    }

private:
    void flush()
    {
        if (chunk_len_ == 0)
            return;
        // Shifts the old remainder left by as many digits as the chunk holds and adds the chunk.
        // With modulus 26, a remainder of 5 and a chunk of "12", this is (5 * 100 + 12) % 26 = 18.
        remainder_ = (remainder_ * chunk_scale_ + chunk_) % modulus_;
        chunk_ = 0;
        chunk_scale_ = 1;
        chunk_len_ = 0;
    }

    const std::uint64_t base_;
    const std::uint64_t modulus_;
    const unsigned chunk_limit_;
    // Members are initialised in the order of declaration, and this one is computed from modulus_,
    // so it must stay below it.
    const bool track_remainder_;
    std::uint64_t remainder_ = 0;
    std::uint64_t chunk_ = 0;
    std::uint64_t chunk_scale_ = 1;
    unsigned chunk_len_ = 0;
    std::uint64_t magnitude_ = 0;
    bool saturated_ = false;
};

}  // namespace

qsizetype code_point_count(QStringView text)
{
    qsizetype count = 0;
    for_each_code_point(text, [&count](char32_t) { ++count; });
    return count;
}

QString whole_number_text(const WholeNumber &number)
{
    const QString sign = number.negative ? QStringLiteral("-") : QString();
    // The magnitude of a saturated number is only a bound, so it is told as one: "-(more than
    // 18446744073709551615)" for a large negative value.
    if (number.saturated)
        return sign + QStringLiteral("(more than %1)").arg(UINT64_MAX);
    return sign + QString::number(number.magnitude);
}

std::uint64_t decimal_digit_count(QStringView text)
{
    std::uint64_t count = 0;
    // Leading zeros count and signs, spaces and underscores do not: "-00_7" gives 3.
    for_each_code_point(text, [&count](char32_t cp) { count += digit_value(cp) >= 0 ? 1 : 0; });
    return count;
}

bool is_white_space(char32_t cp)
{
    if (cp <= 0x20)
        return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
    switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

bool is_separator_space(char32_t cp)
{
    return is_white_space(cp) || (cp >= 0x1C && cp <= 0x1F);
}

QStringList split_at_white_space(QStringView text)
{
    QStringList parts;
    const QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype start = -1;
    while (i < n) {
        // The index before decoding is kept, since a field must end before the separator, while i
        // already stands behind it.
        const qsizetype at = i;
        const char32_t cp = next_code_point(p, n, i);
        if (is_separator_space(cp)) {
            // A start of -1 means that no field is open, so further separators in a run add no
            // empty entry.
            if (start >= 0) {
                parts.append(text.mid(start, at - start).toString());
                start = -1;
            }
        } else if (start < 0) {
            start = at;
        }
    }
    // A field that reaches the end of the text has no separator to close it.
    if (start >= 0)
        parts.append(text.mid(start).toString());
    return parts;
}

QString to_upper_full(const QString &text)
{
    // QString::toUpper applies the full mapping with Unicode's special casings, which
    // at most triple a unit. A text that could grow past a QString's limit is upper-cased
    // in pieces (the mapping looks at one character at a time) and its length checked
    // before the pieces are joined.
    if (text.size() <= kMaxTextLength / 3)
        return text.toUpper();
    constexpr qsizetype kPiece = qsizetype(1) << 24;
    QStringList pieces;
    qsizetype length = 0;
    for (qsizetype from = 0; from < text.size();) {
        // piece_end moves the cut by one unit rather than split a surrogate pair, whose halves
        // would not be upper-cased as one character.
        const qsizetype end = piece_end(text, from, kPiece);
        pieces.append(text.mid(from, end - from).toUpper());
        length += pieces.constLast().size();
        if (!within(length, kMaxTextLength))
            throw ResultTooLong();
        from = end;
    }
    return pieces.join(QString());
}

std::optional<WholeNumber> read_whole_number(QStringView text, NumberBase base,
                                             std::uint32_t modulus)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    const unsigned radix = static_cast<unsigned>(base);
    qsizetype i = 0;

    // Past the end this gives a value above every code point, which digit_value turns down, so an
    // underscore at the end of the text is refused.
    auto peek = [&](qsizetype at) -> char32_t {
        qsizetype j = at;
        return at < n ? next_code_point(p, n, j) : char32_t(-1);
    };
    auto skip_white = [&] {
        while (i < n) {
            qsizetype j = i;
            if (!is_white_space(next_code_point(p, n, j)))
                break;
            i = j;
        }
    };

    skip_white();
    bool minus = false;
    if (i < n && (p[i] == u'+' || p[i] == u'-')) {
        minus = p[i] == u'-';
        ++i;
    }

    bool underscore_allowed_first = false;
    if (base == NumberBase::Binary && i < n) {
        qsizetype j = i;
        const char32_t first = next_code_point(p, n, j);
        // The zero of the prefix may be any Nd zero, but the letter must be ASCII. That zero is
        // not counted as a digit, so "0b" alone gives no value, while a plain "0" is left for the
        // digit loop.
        if (digit_value(first) == 0 && j < n && (p[j] == u'b' || p[j] == u'B')) {
            i = j + 1;
            underscore_allowed_first = true;
        }
    }
    if (underscore_allowed_first && i < n && p[i] == u'_')
        ++i;

    DigitAccumulator acc(radix, modulus);
    bool any_digit = false;
    while (i < n) {
        // Runs of ASCII digits, by far the most common input, take the short way.
        const unsigned ascii = static_cast<unsigned>(p[i].unicode()) - u'0';
        // The subtraction is unsigned, so characters below '0' wrap to large numbers and one
        // comparison checks both ends. A "2" in base 2 fails it too and is refused further down.
        if (ascii < radix) {
            acc.add(ascii);
            any_digit = true;
            ++i;
            continue;
        }
        qsizetype j = i;
        const char32_t cp = next_code_point(p, n, j);
        if (cp == U'_') {
            // One underscore, only between two digits.
            if (!any_digit)
                return std::nullopt;
            const int after = digit_value(peek(j));
            if (after < 0 || static_cast<unsigned>(after) >= radix)
                return std::nullopt;
            i = j;
            continue;
        }
        const int d = digit_value(cp);
        // The number ends here; the check after the loop accepts nothing but white space behind
        // it.
        if (d < 0)
            break;
        if (static_cast<unsigned>(d) >= radix)
            return std::nullopt;
        acc.add(static_cast<unsigned>(d));
        any_digit = true;
        i = j;
    }
    if (!any_digit)
        return std::nullopt;
    skip_white();
    if (i != n)
        return std::nullopt;
    return acc.finish(minus);
}

}  // namespace cipherdesk
