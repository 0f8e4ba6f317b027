// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Caesar shift: letters move along a 26-letter alphabet, everything else passes.

#include "ciphers/steps.h"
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

// read_caesar_key, telling in `reading` how the text was read.
std::optional<int> read_caesar_key(QStringView key_text, steps::CaesarKeyReading &reading);

// cesar (Encrypt) or caesar_decrypt (Decrypt) of text with the key n, recording in `steps`
// the direction, the shift and each letter's class and arithmetic; runs of characters
// that are not letters make one row each. Positions carry on from the characters that
// earlier calls with the same steps have seen, so a long text may come in pieces.
QString caesar_shift_traced(QStringView text, int n, CaesarDirection direction,
                            steps::CaesarSteps &steps);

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
