// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma_stream.h"

#include "ciphers/text.h"

namespace cipherdesk {

EnigmaUpperCaseStream::EnigmaUpperCaseStream(EnigmaEncryptMenu &machine) : machine_(machine)
{
    for (char16_t c = 0; c < 0x80; ++c) {
        const QString upper = to_upper_full(QString(QChar(c)));
        upper_[c] = upper.size() == 1 ? upper.at(0).unicode() : c;
        bool letter = false;
        accepted_[c] = upper.size() == 1 && passes(upper, letter);
        ascii_kinds_[c] = static_cast<std::uint8_t>(
            (accepted_[c] ? 0 : kRefused) | (upper_[c] >= u'A' && upper_[c] <= u'Z' ? kLetter : 0));
    }
}

// The machine's own test of a character: a space, a pass-through character or A to Z.
bool EnigmaUpperCaseStream::passes(QStringView upper, bool &has_letter) const
{
    for (const QChar c : upper) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            has_letter = true;
        else if (c != QLatin1Char(' ') && !machine_.ignored_characters.contains(QString(c)))
            return false;
    }
    return true;
}

bool EnigmaUpperCaseStream::can_encipher(std::string_view text) const
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    bool has_letter = false;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            // A run of ASCII at once, without a branch per byte.
            const std::size_t end = i + ascii_prefix(text.substr(i));
            unsigned kinds = 0;
            for (; i < end; ++i)
                kinds |= ascii_kinds_[s[i]];
            if ((kinds & kRefused) != 0)
                return false;
            has_letter |= (kinds & kLetter) != 0;
            continue;
        }
        // Full upper-casing maps each code point on its own (ß gives SS).
        const char32_t cp = next_utf8_code_point(s, i);
        if (!passes(to_upper_full(QString::fromUcs4(&cp, 1)), has_letter))
            return false;
    }
    return !has_letter || machine_.ready();
}

void EnigmaUpperCaseStream::feed(std::string_view piece, QByteArray &out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t n = piece.size();
    if (ascii_prefix(piece) == n) {
        // ASCII upper-cases to ASCII, one byte for one: the piece is upper-cased into the
        // output and enciphered there, on bytes.
        const int at = out.size();
        out.resize(at + static_cast<int>(n));
        char *w = out.data() + at;
        for (std::size_t i = 0; i < n; ++i)
            w[i] = static_cast<char>(upper_[s[i]]);
        if (!machine_.encipher_bytes(std::string_view(w, n), w))
            out.resize(at);
        return;
    }
    const QString upper = to_upper_full(decode_valid_utf8(piece));
    const std::optional<QString> result = machine_.encipher(upper);
    if (result)
        encoder_.encode(*result, out);
}

}  // namespace cipherdesk
