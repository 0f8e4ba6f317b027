// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words the steps are shown with, in one place: --explain (text and JSON) and every
// Steps window read them here, so that the tool and the windows never name a step two
// ways.
//
// Each value of the steps' enums has two: `json`, the word --explain=json writes, which
// scripts rely on (the README lists them; they never change), and `phrase`, the words
// for people that --explain's text and the windows show. A value that is never shown
// (BinarySkip::None) has neither.

#include "ciphers/steps.h"
#include "ciphers/wartime_enigma.h"

#include <QByteArray>
#include <QString>

namespace cipherdesk::steps {

struct Words {
    QString json;
    QString phrase;
};

Words words(EnigmaKind kind);
Words words(EnigmaRefusal refusal);
Words words(CaesarClass kind);
Words words(MorseEncodeKind kind);
Words words(MorseDecodeKind kind);
Words words(BinaryDecodeKind kind);
Words words(BinarySkip reason);
// The wartime machine's steps (ciphers/wartime_enigma.h): StepCause::None is never shown.
Words words(wartime::StepCause cause);
Words words(wartime::CharacterKind kind);

// How a Caesar key read as a whole number is described: "negative" or "not negative"
// (a key of 0 is not positive).
QString key_sign_phrase(bool negative);

// A code point as "U+XXXX": at least four upper-case hexadecimal digits.
QString code_point_name(char32_t code_point);
// Bytes as lower-case hexadecimal, two digits a byte.
QString hex(const QByteArray &bytes);
// The same with a space between bytes.
QString spaced_hex(const QByteArray &bytes);

}  // namespace cipherdesk::steps
