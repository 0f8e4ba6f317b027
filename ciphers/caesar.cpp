// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/caesar.h"

#include "ciphers/text.h"

#include <QChar>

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

// Moves every letter `shift` places forward (0 to 25). Each letter becomes one unit of
// A to Z or a to z; other code points, lone surrogates included, are copied as they are.
QString shift_letters(QStringView text, int shift)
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
        } else {
            *w++ = QChar(letter);
        }
        i += units;
    }
    out.resize(static_cast<int>(w - begin));
    return out;
}

}  // namespace

// The shift forward that a key n gives in each direction.
inline int forward_shift(CaesarDirection direction, int n)
{
    return direction == CaesarDirection::Encrypt ? reduce_key(n)
                                                 : (kAlphabet - reduce_key(n)) % kAlphabet;
}

QString cesar(const QString &plaintext, int n)
{
    return shift_letters(plaintext, forward_shift(CaesarDirection::Encrypt, n));
}

QString caesar_decrypt(const QString &ciphertext, int n)
{
    return shift_letters(ciphertext, forward_shift(CaesarDirection::Decrypt, n));
}

std::optional<int> read_caesar_key(QStringView key_text)
{
    const std::optional<WholeNumber> number =
        read_whole_number(key_text, NumberBase::Decimal, kAlphabet);
    if (!number)
        return std::nullopt;
    return static_cast<int>(number->remainder);
}

const CaesarKeyMessages &caesar_key_messages(CaesarDirection direction)
{
    // The two directions differ in case ("encryption" and "Decryption", "unable" and
    // "Unable"), and only the first message carries a glyph.
    static const CaesarKeyMessages encrypt{
        QStringLiteral("Please enter a key for Caesar encryption. \U0001F5AE"),
        QStringLiteral("ERROR: unable to encrypt")};
    static const CaesarKeyMessages decrypt{
        QStringLiteral("Please enter a key for Caesar Decryption."),
        QStringLiteral("ERROR: Unable to decrypt plaintext")};
    return direction == CaesarDirection::Encrypt ? encrypt : decrypt;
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
        while (i < n && s[i] < 0x80)
            *w++ = ascii_[s[i++]];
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
