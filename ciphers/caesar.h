// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Caesar shift: letters move along a 26-letter alphabet, everything else passes.

#include <QString>
#include <QStringView>

#include <optional>

namespace cipherdesk {

// Moves every letter n places forward. Any int n is reduced by floored mod 26.
QString cesar(const QString &plaintext, int n);

// Moves every letter n places back; undoes cesar for the letters A to Z and a to z.
QString caesar_decrypt(const QString &ciphertext, int n);

// Reads a key text as a base-10 whole number of any length and gives its floored
// remainder modulo 26 (0 to 25), or nothing when the text is not a whole number.
std::optional<int> read_caesar_key(QStringView key_text);

enum class CaesarDirection { Encrypt, Decrypt };

// What the Caesar windows and the command-line tool say about a key text that gives no key.
struct CaesarKeyMessages {
    QString empty_key;     // the text has no characters at all
    QString not_a_number;  // the text is not a whole number
};
const CaesarKeyMessages &caesar_key_messages(CaesarDirection direction);

}  // namespace cipherdesk
