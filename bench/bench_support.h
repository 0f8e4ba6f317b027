#pragma once
// Inputs shared by the benchmarks.

#include <QString>

#include <cstddef>

namespace cipherdesk::bench {

// About `bytes` UTF-8 bytes of mixed text: mostly ASCII words with some Latin-1,
// CJK and emoji, as a user might paste.
inline QString mixed_text(std::size_t bytes)
{
    static const QString pieces[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog. "),
        QStringLiteral("Caf\u00E9 na\u00EFve \u00FCber \u00DF "),
        QStringLiteral("Pack my box with five dozen liquor jugs! "),
        QStringLiteral("\u6F22\u5B57\u304B\u306A "),
        QStringLiteral("\U0001F600\U0001F510 "),
        QStringLiteral("0123456789\n"),
    };
    QString text;
    std::size_t size = 0;
    for (std::size_t i = 0; size < bytes; ++i) {
        const QString &piece = pieces[i % 6];
        text += piece;
        size += static_cast<std::size_t>(piece.toUtf8().size());
    }
    return text;
}

// `count` letters A to Z with a space now and then, the machine's own alphabet.
inline QString machine_letters(int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'A' + (i * 7 + i / 26) % 26));
    return text;
}

}  // namespace cipherdesk::bench
