// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Morse code for the letters a to z and the digits 0 to 9, one space after each code.
//
// The writer and the reader are not inverses: the reader treats every space as a
// separator and ends every token with a space of its own, so reading written text
// gives lower-case letters and digits spread out by spaces.

#include "ciphers/steps.h"
#include "ciphers/text.h"
#include "ciphers/utf8_stream.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cipherdesk {

// Per code point: a letter or digit with a code gives the code and a space; any other
// letter or number, and the space U+0020, give one space; anything else gives "[-]".
// Throws ResultTooLong when morse_length has no value.
QString morse(QStringView plaintext);

// The length of morse(plaintext), or nothing when it is more than `limit` (the writer
// needs 8 spare units at the end, so the limit counts them too).
std::optional<qsizetype> morse_length(QStringView plaintext, qsizetype limit = kMaxTextLength);

// Cuts at every space into tokens and each token at every "[-]" into pieces; an empty
// piece gives a space, a piece that is a code gives its letter or digit, any other piece
// gives nothing, and every token ends with a space. Writes only a-z, 0-9 and spaces.
// Throws ResultTooLong when decrypt_morse_length has no value.
QString decrypt_morse(QStringView morse_code);

// The length of decrypt_morse(morse_code), or nothing when it is more than `limit`.
std::optional<qsizetype> decrypt_morse_length(QStringView morse_code,
                                              qsizetype limit = kMaxTextLength);

// The same two, recording each character's code (encode) or each piece's reading
// (decode) and the message's length in units in `steps`. Positions and the message's
// length carry on over calls with the same steps, so a long text may come in pieces.
QString morse_traced(QStringView plaintext, steps::MorseSteps &steps);
QString decrypt_morse_traced(QStringView morse_code, steps::MorseSteps &steps);

// The writer on UTF-8 text fed piece by piece: its result is the UTF-8 form of morse.
class MorseEncodeStream final : public Utf8Stream {
public:
    void feed(std::string_view piece, QByteArray &out) override;
};

// The reader on UTF-8 text fed piece by piece: its result is the UTF-8 form of
// decrypt_morse. A code, a token or a "[-]" cut between two pieces is carried over.
class MorseDecodeStream final : public Utf8Stream {
public:
    void feed(std::string_view piece, QByteArray &out) override;
    void finish(QByteArray &out) override;

    // The current piece: its length (counted up to one past the longest code), its
    // signs as a table index, and whether it holds anything but dots and dashes; and how
    // much of a "[-]" has been seen: 0, 1 ("[") or 2 ("[-").
    struct State {
        unsigned length = 0;
        unsigned index = 1;
        bool other = false;
        int marker = 0;
    };

private:
    State state_;
};

}  // namespace cipherdesk
