// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/binary.h"

#include "ciphers/text.h"

#include <QChar>

namespace cipherdesk {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The number of base-2 digits of cp without leading zeros; zero has one digit.
inline int digit_count(char32_t cp)
{
    return cp == 0 ? 1 : 32 - __builtin_clz(static_cast<unsigned>(cp));
}

}  // namespace

QString binary(QStringView plaintext)
{
    // Two passes: the exact length first, so the result is allocated once.
    qsizetype length = 0;
    for_each_code_point(plaintext,
                        [&length](char32_t cp) { length += cp == U' ' ? 1 : digit_count(cp) + 2; });

    QString out(static_cast<int>(length), Qt::Uninitialized);
    QChar *w = out.data();
    for_each_code_point(plaintext, [&w](char32_t cp) {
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

QString decrypt_binary(QStringView binary_text)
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
        if (j >= n)
            break;
        if (p[j] == u'\n') {
            i = j + 1;
            continue;
        }
        const QStringView content = binary_text.mid(i + 1, j - i - 1);
        i = j + 1;
        if (content.size() == 1 && content.at(0) == u' ') {
            *w++ = QLatin1Char(' ');
            continue;
        }
        const std::optional<WholeNumber> number = read_whole_number(content, NumberBase::Binary);
        if (!number || number->negative || number->saturated || number->magnitude > kLastCodePoint)
            continue;
        const auto cp = static_cast<char32_t>(number->magnitude);
        if (cp > 0xFFFF) {
            *w++ = QChar(QChar::highSurrogate(cp));
            *w++ = QChar(QChar::lowSurrogate(cp));
        } else {
            *w++ = QChar(static_cast<char16_t>(cp));
        }
    }

    const qsizetype written = w - begin;
    out.resize(static_cast<int>(written));
    if (written < out.capacity() / 2)
        out.squeeze();
    return out;
}

}  // namespace cipherdesk
