// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The actions of the Caesar, Morse and binary windows.

#include "actions/messages.h"
#include "ciphers/caesar.h"
#include "ciphers/steps.h"

#include <QString>
#include <QStringView>

namespace cipherdesk::actions {

// What the Caesar windows and the command-line tool say about a key text that gives no key.
struct CaesarKeyMessages {
    QString empty_key;     // the text has no characters at all
    QString not_a_number;  // the text is not a whole number
};
const CaesarKeyMessages &caesar_key_messages(CaesarDirection direction);

// The key box: the key mod 26, or the message for a box with nothing in it (white space
// alone is a bad number, not an empty key) or one that is not a whole number.
Result<int, Message> read_caesar_key_box(CaesarDirection direction, QStringView key_text,
                                         steps::CaesarKeyReading *reading = nullptr);

// Shifts a text with a key already read; never fails.
QString shift_caesar_text(CaesarDirection direction, const QString &text, int key,
                          steps::CaesarSteps *steps = nullptr);

// "Encrypt" or "Decrypt" of a Caesar window: reads the key box, then shifts the text.
Outcome caesar_text(CaesarDirection direction, const QString &text, QStringView key_text,
                    steps::CaesarSteps *steps = nullptr);

// The Morse and binary windows' actions, which take every text.
QString encode_morse_text(QStringView text, steps::MorseSteps *steps = nullptr);
QString decode_morse_text(QStringView text, steps::MorseSteps *steps = nullptr);
QString encode_binary_text(QStringView text, steps::BinarySteps *steps = nullptr);
QString decode_binary_text(QStringView text, steps::BinarySteps *steps = nullptr);

}  // namespace cipherdesk::actions
