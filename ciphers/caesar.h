// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Caesar shift: letters move along a 26-letter alphabet, everything else passes.

#include "ciphers/steps.h"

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

// read_caesar_key, telling in `reading` how the text was read.
std::optional<int> read_caesar_key(QStringView key_text, steps::CaesarKeyReading &reading);

// cesar (Encrypt) or caesar_decrypt (Decrypt) of text with the key n, recording in `steps`
// the direction, the shift and each letter's class and arithmetic; runs of characters
// that are not letters make one row each. Positions carry on from the characters that
// earlier calls with the same steps have seen, so a long text may come in pieces.
QString caesar_shift_traced(QStringView text, int n, CaesarDirection direction,
                            steps::CaesarSteps &steps);

}  // namespace cipherdesk
