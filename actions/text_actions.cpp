// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/text_actions.h"

#include "ciphers/binary.h"
#include "ciphers/morse.h"

namespace cipherdesk::actions {

// Runs the Caesar, Morse and binary conversions, each in a plain or a traced form depending on
// whether the caller passes a steps record. Caesar goes through two stages, the key box and then
// the shift, and only the key box can fail, with wording that depends on the direction. Morse and
// binary have no key and return their text directly.
const CaesarKeyMessages &caesar_key_messages(CaesarDirection direction)
{
    // The two directions differ in case ("encryption" and "Decryption", "unable" and
    // "Unable"), and only the first message carries a glyph.
    static const CaesarKeyMessages encrypt{
        QStringLiteral("Please enter a key for Caesar encryption. \U0001F5AE"),
        QStringLiteral("ERROR: unable to encrypt")};
    static const CaesarKeyMessages decrypt{
        QStringLiteral("Please enter a key for Caesar Decryption."),
        QStringLiteral("ERROR: Unable to decrypt plaintext")};
    return direction == CaesarDirection::Encrypt ? encrypt : decrypt;
}

Result<int, Message> read_caesar_key_box(CaesarDirection direction, QStringView key_text,
                                         steps::CaesarKeyReading *reading)
{
    const CaesarKeyMessages &messages = caesar_key_messages(direction);
    // The key is read before the empty test, so a caller's `reading` goes through the reader even
    // for an empty box.
    const std::optional<int> key =
        reading ? read_caesar_key(key_text, *reading) : read_caesar_key(key_text);
    // This test comes before the one on `key`, so that an empty box gets the request for a key and
    // not the bad-number message.
    if (key_text.isEmpty())
        return Message{messages.empty_key};
    if (!key)
        return Message{messages.not_a_number};
    return *key;
}

QString shift_caesar_text(CaesarDirection direction, const QString &text, int key,
                          steps::CaesarSteps *steps)
{
    // The traced shift takes the direction as an argument, while the plain form has a function for
    // each direction.
    if (steps)
        return caesar_shift_traced(text, key, direction, *steps);
    return direction == CaesarDirection::Encrypt ? cesar(text, key) : caesar_decrypt(text, key);
}

Outcome caesar_text(CaesarDirection direction, const QString &text, QStringView key_text,
                    steps::CaesarSteps *steps)
{
    // The direction is noted before the key is read, so a record whose key was refused still tells
    // which way the shift was to go.
    if (steps)
        steps->direction = direction == CaesarDirection::Encrypt
                               ? steps::CaesarDirectionStep::Encrypt
                               : steps::CaesarDirectionStep::Decrypt;
    // A null `reading` selects the plain key reader; the address of the `key` member may be taken
    // only when there is a record.
    Result<int, Message> key =
        read_caesar_key_box(direction, key_text, steps ? &steps->key : nullptr);
    if (!key)
        return key.error();
    return shift_caesar_text(direction, text, key.value(), steps);
}

QString encode_morse_text(QStringView text, steps::MorseSteps *steps)
{
    return steps ? morse_traced(text, *steps) : morse(text);
}

QString decode_morse_text(QStringView text, steps::MorseSteps *steps)
{
    return steps ? decrypt_morse_traced(text, *steps) : decrypt_morse(text);
}

QString encode_binary_text(QStringView text, steps::BinarySteps *steps)
{
    return steps ? binary_traced(text, *steps) : binary(text);
}

QString decode_binary_text(QStringView text, steps::BinarySteps *steps)
{
    return steps ? decrypt_binary_traced(text, *steps) : decrypt_binary(text);
}

}  // namespace cipherdesk::actions
