// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/caesar.h"

#include "ciphers/text.h"

#include <QChar>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <utility>

namespace cipherdesk {

namespace {

constexpr int kAlphabet = 26;
constexpr char32_t kUpperBase = U'A';
constexpr char32_t kOtherBase = U'a';

// Letter classes come from QtCore's Unicode tables, which in Qt 5.15 carry Unicode 13.0.
enum class LetterKind { None, Upper, Other };

inline LetterKind letter_kind(char32_t cp)
{
    if (cp < 0x80) {
        if (cp >= U'A' && cp <= U'Z')
            return LetterKind::Upper;
        if (cp >= U'a' && cp <= U'z')
            return LetterKind::Other;
        return LetterKind::None;
    }
    switch (QChar::category(static_cast<uint>(cp))) {
    case QChar::Letter_Uppercase:
        return LetterKind::Upper;
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return LetterKind::Other;
    default:
        return LetterKind::None;
    }
}

// The floored remainder of n modulo 26, so that negative keys shift the other way.
inline int reduce_key(int n)
{
    const int r = n % kAlphabet;
    return r < 0 ? r + kAlphabet : r;
}

// What one code point becomes under a shift of `shift` places (0 to 25): a letter one
// unit of A to Z or a to z, anything else 0 (it is copied as it is). The whole-text forms
// and the streaming form both ask this.
inline char16_t shifted_letter(char32_t cp, int shift)
{
    const LetterKind kind = letter_kind(cp);
    if (kind == LetterKind::None)
        return 0;
    const char32_t base = kind == LetterKind::Upper ? kUpperBase : kOtherBase;
    // Letters lie at or above their base (every letter below 'a' is A to Z), but the
    // floored form keeps this right for any code point.
    const long long offset = static_cast<long long>(cp) - base + shift;
    long long r = offset % kAlphabet;
    if (r < 0)
        r += kAlphabet;
    return static_cast<char16_t>(base + r);
}

// What the untraced shift records: nothing.
struct NoTrace {
    void other(const QChar *, qsizetype) {}
    void letter(char32_t, char16_t) {}
};

// Moves every letter `shift` places forward (0 to 25). Each letter becomes one unit of
// A to Z or a to z; other code points, lone surrogates included, are copied as they are.
// `trace` hears of every code point: other(units, count) or letter(cp, what it became).
template <class Trace> QString shift_letters(QStringView text, int shift, Trace &trace)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = p[i].unicode();
        char32_t cp = u;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(u, p[i + 1].unicode());
            units = 2;
        }
        const char16_t letter = shifted_letter(cp, shift);
        if (letter == 0) {
            for (qsizetype k = 0; k < units; ++k)
                *w++ = p[i + k];
            trace.other(p + i, units);
        } else {
            *w++ = QChar(letter);
            trace.letter(cp, letter);
        }
        i += units;
    }
    out.resize(static_cast<int>(w - begin));
    return out;
}

// Records the rows of a traced shift; characters that are not letters gather into runs.
class Tracer {
public:
    explicit Tracer(steps::CaesarSteps &steps) : steps_(steps) {}
    ~Tracer() { flush(); }
    Tracer(const Tracer &) = delete;
    Tracer &operator=(const Tracer &) = delete;

    void other(const QChar *units, qsizetype count)
    {
        if (run_.run_length == 0)
            run_.position = ++steps_.characters;
        else
            ++steps_.characters;
        run_.run.append(units, static_cast<int>(count));
        ++run_.run_length;
    }

    void letter(char32_t cp, char16_t became)
    {
        flush();
        const LetterKind kind = letter_kind(cp);
        const char32_t base = kind == LetterKind::Upper ? kUpperBase : kOtherBase;
        steps::CaesarRow row;
        row.position = ++steps_.characters;
        const bool ascii = cp < 0x80;
        row.kind = kind == LetterKind::Upper
                       ? (ascii ? steps::CaesarClass::UpperAZ : steps::CaesarClass::OtherUpper)
                       : (ascii ? steps::CaesarClass::LowerAZ : steps::CaesarClass::OtherLetter);
        row.input = cp;
        row.output = became;
        row.base = static_cast<int>(base);
        row.offset = static_cast<long long>(cp) - static_cast<long long>(base);
        row.moved = static_cast<int>(became - base);
        steps_.rows.add(std::move(row));
    }

private:
    void flush()
    {
        if (run_.run_length == 0)
            return;
        run_.kind = steps::CaesarClass::NotLetter;
        steps_.rows.add(std::exchange(run_, steps::CaesarRow{}));
    }

    steps::CaesarSteps &steps_;
    steps::CaesarRow run_;
};

}  // namespace

// The shift forward that a key n gives in each direction.
inline int forward_shift(CaesarDirection direction, int n)
{
    return direction == CaesarDirection::Encrypt ? reduce_key(n)
                                                 : (kAlphabet - reduce_key(n)) % kAlphabet;
}

QString cesar(const QString &plaintext, int n)
{
    NoTrace trace;
    return shift_letters(plaintext, forward_shift(CaesarDirection::Encrypt, n), trace);
}

QString caesar_decrypt(const QString &ciphertext, int n)
{
    NoTrace trace;
    return shift_letters(ciphertext, forward_shift(CaesarDirection::Decrypt, n), trace);
}

QString caesar_shift_traced(QStringView text, int n, CaesarDirection direction,
                            steps::CaesarSteps &steps)
{
    steps.direction = direction == CaesarDirection::Encrypt ? steps::CaesarDirectionStep::Encrypt
                                                            : steps::CaesarDirectionStep::Decrypt;
    steps.shift = reduce_key(n);
    Tracer trace(steps);
    return shift_letters(text, forward_shift(direction, n), trace);
}

std::optional<int> read_caesar_key(QStringView key_text)
{
    const std::optional<WholeNumber> number =
        read_whole_number(key_text, NumberBase::Decimal, kAlphabet);
    if (!number)
        return std::nullopt;
    return static_cast<int>(number->remainder);
}

std::optional<int> read_caesar_key(QStringView key_text, steps::CaesarKeyReading &reading)
{
    constexpr int kShown = 64;
    reading = steps::CaesarKeyReading{};
    reading.empty = key_text.isEmpty();
    reading.shown = key_text.size() <= kShown
                        ? key_text.toString()
                        : key_text.left(kShown).toString() +
                              QStringLiteral("... (%1 characters)").arg(key_text.size());
    const std::optional<WholeNumber> number =
        read_whole_number(key_text, NumberBase::Decimal, kAlphabet);
    if (!number)
        return std::nullopt;
    reading.read = true;
    reading.negative = number->negative;
    reading.digits = decimal_digit_count(key_text);
    reading.remainder = static_cast<int>(number->remainder);
    return reading.remainder;
}

}  // namespace cipherdesk

namespace cipherdesk {

CaesarStream::CaesarStream(CaesarDirection direction, int n) : shift_(forward_shift(direction, n))
{
    for (char32_t c = 0; c < 0x80; ++c) {
        const char16_t letter = shifted_letter(c, shift_);
        ascii_[c] = static_cast<char>(letter == 0 ? c : letter);
    }
}

void CaesarStream::feed(std::string_view piece, QByteArray &out)
{
    // A letter becomes one byte and anything else stays as it is, so the result is never
    // longer than the piece.
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    const int at = out.size();
    out.resize(at + static_cast<int>(n));
    char *const begin = out.data() + at;
    char *w = begin;
    std::size_t i = 0;
    while (i < n) {
        // A run of ASCII through the table, with no test per byte.
        const std::size_t run = ascii_prefix(piece.substr(i));
        const char *const table = ascii_.data();
        const unsigned char *const from = s + i;
        std::size_t k = 0;
        for (; k + 8 <= run; k += 8) {
            std::uint64_t eight = 0;
            for (unsigned j = 0; j < 8; ++j)
                eight |= std::uint64_t(static_cast<unsigned char>(table[from[k + j]])) << (8 * j);
            eight = qToLittleEndian(eight);  // byte j at w + k + j
            std::memcpy(w + k, &eight, 8);
        }
        for (; k < run; ++k)
            w[k] = table[from[k]];
        w += run;
        i += run;
        if (i >= n)
            break;
        const std::size_t start = i;
        const char16_t letter = shifted_letter(next_utf8_code_point(s, i), shift_);
        if (letter != 0) {
            *w++ = static_cast<char>(letter);
        } else {
            std::memcpy(w, s + start, i - start);
            w += i - start;
        }
    }
    out.truncate(at + static_cast<int>(w - begin));
}

}  // namespace cipherdesk
