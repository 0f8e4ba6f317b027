// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma_stream.h"

#include "ciphers/text.h"

namespace cipherdesk {

EnigmaUpperCaseStream::EnigmaUpperCaseStream(EnigmaEncryptMenu &machine) : machine_(machine)
{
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
    bool has_letter = false;
    return check(text, has_letter) && (!has_letter || machine_.ready());
}

bool EnigmaUpperCaseStream::check_piece(std::string_view piece)
{
    check_refused_ = check_refused_ || !check(piece, checked_letter_);
    return !check_refused_;
}

bool EnigmaUpperCaseStream::check(std::string_view text, bool &has_letter) const
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            // A run of ASCII at once (ASCII upper-cases within ASCII, a to z only).
            const std::size_t run = ascii_prefix(text.substr(i));
            const EnigmaEncryptMenu::ByteCheck check =
                EnigmaEncryptMenu::check_bytes(text.substr(i, run), true);
            if (check.refused)
                return false;
            has_letter |= check.letter;
            i += run;
            continue;
        }
        // Full upper-casing maps each code point on its own (ß gives SS).
        const char32_t cp = next_utf8_code_point(s, i);
        if (!passes(to_upper_full(QString::fromUcs4(&cp, 1)), has_letter))
            return false;
    }
    return true;
}

void EnigmaUpperCaseStream::feed(std::string_view piece, QByteArray &out)
{
    const std::size_t n = piece.size();
    if (ascii_prefix(piece) == n) {
        // ASCII upper-cases to ASCII, one byte for one (a to z only): the machine
        // enciphers the bytes straight into the output.
        const int at = out.size();
        out.resize(at + static_cast<int>(n));
        if (!machine_.encipher_bytes_upper_cased(piece, out.data() + at)) {
            out.resize(at);
            refused_ = true;
        }
        return;
    }
    const QString upper = to_upper_full(decode_valid_utf8(piece));
    const std::optional<QString> result = machine_.encipher(upper);
    if (result)
        encoder_.encode(*result, out);
    else
        refused_ = true;
}

}  // namespace cipherdesk
