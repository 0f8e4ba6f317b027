// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Morse code for the letters a to z and the digits 0 to 9, one space after each code.
//
// The writer and the reader are not inverses: the reader treats every space as a
// separator and ends every token with a space of its own, so reading written text
// gives lower-case letters and digits spread out by spaces.

#include "ciphers/steps.h"

#include <QString>
#include <QStringView>

namespace cipherdesk {

// Per code point: a letter or digit with a code gives the code and a space; any other
// letter or number, and the space U+0020, give one space; anything else gives "[-]".
QString morse(QStringView plaintext);

// Cuts at every space into tokens and each token at every "[-]" into pieces; an empty
// piece gives a space, a piece that is a code gives its letter or digit, any other piece
// gives nothing, and every token ends with a space. Writes only a-z, 0-9 and spaces.
QString decrypt_morse(QStringView morse_code);

// The same two, recording each character's code (encode) or each piece's reading
// (decode) and the message's length in units in `steps`. Positions and the message's
// length carry on over calls with the same steps, so a long text may come in pieces.
QString morse_traced(QStringView plaintext, steps::MorseSteps &steps);
QString decrypt_morse_traced(QStringView morse_code, steps::MorseSteps &steps);

}  // namespace cipherdesk
