// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/messages.h"

#include "ciphers/utf8.h"

#include <optional>
#include <utility>

namespace cipherdesk::actions {

// Shapes the failures that the front ends show and the text that the engines take. A bare
// description gets its prefix in one place, a finished message has its long quoted entries cut
// with the help of the quote helpers below, and a box's text becomes bytes or a bare description,
// which the caller still has to prefix.
Message error_message(const QString &description)
{
    return Message{QStringLiteral("ERROR: ") + description};
}

namespace {

// The quote that closes one opened by `open`.
QChar closing_quote(QChar open)
{
    return open == QChar(u'\u201C') ? QChar(u'\u201D') : open;
}

bool opens_quote(QChar c)
{
    return c == QLatin1Char('"') || c == QChar(u'\u201C');
}

QString shortened(const QString &entry)
{
    if (entry.size() <= kLongestQuote)
        return entry;
    return entry.left(kLongestQuote) + QStringLiteral("\u2026");
}

}  // namespace

QString shortened_quotes(const QString &message)
{
    QString out;
    qsizetype at = 0;
    while (at < message.size()) {
        const QChar c = message.at(at);
        // An opening quote that is never closed gives -1 just as an ordinary character does, so it
        // is copied unchanged.
        const qsizetype close =
            opens_quote(c) ? message.indexOf(closing_quote(c), at + 1) : qsizetype{-1};
        if (close < 0) {
            out += c;
            ++at;
            continue;
        }
        const QString entry = message.mid(at + 1, close - at - 1);
        out += c + shortened(entry) + message.at(close);
        // A 30-character entry keeps 24 characters and the ellipsis, and " (30 characters)"
        // follows its closing quote.
        if (entry.size() > kLongestQuote)
            out += QStringLiteral(" (%1 characters)").arg(entry.size());
        // Going on past the closing quote keeps a straight one from being taken for the next
        // opening quote.
        at = close + 1;
    }
    return out;
}

Result<QByteArray> encode_text(const QString &text, const QString &what)
{
    if (!utf8_length(text))
        return Error{result_too_long_message()};
    if (std::optional<QByteArray> bytes = encode_utf8_strict(text))
        return std::move(*bytes);
    return Error{what + QStringLiteral(" holds a lone surrogate, which UTF-8 cannot encode")};
}

}  // namespace cipherdesk::actions
