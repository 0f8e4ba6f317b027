// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Caesar shift: letters move along a 26-letter alphabet, everything else passes.

#include "ciphers/utf8_stream.h"

#include <QString>
#include <QStringView>

#include <array>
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

// The shift by a key n on UTF-8 text fed piece by piece: its result is the UTF-8 form of
// cesar (Encrypt) or caesar_decrypt (Decrypt). ASCII goes through a table made by the
// same rule that decides every other code point.
class CaesarStream final : public Utf8Stream {
public:
    CaesarStream(CaesarDirection direction, int n);
    void feed(std::string_view piece, QByteArray &out) override;

private:
    int shift_;
    std::array<char, 128> ascii_{};
};

}  // namespace cipherdesk
