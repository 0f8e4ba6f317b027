// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/steps_words.h"

namespace cipherdesk::steps {

// A value outside its enum (a cast of any other number) has no words: the table test
// walks the numbers to find every value that has.

Words words(EnigmaKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator without a case. A value that matches no case reaches the last return, which gives
    // two empty strings.
    switch (kind) {
    case EnigmaKind::Letter:
        return {QStringLiteral("letter"), QStringLiteral("letter")};
    case EnigmaKind::Space:
        return {QStringLiteral("space"), QStringLiteral("space")};
    case EnigmaKind::PassThrough:
        return {QStringLiteral("pass-through"), QStringLiteral("pass-through")};
    }
    return {};
}

Words words(EnigmaRefusal refusal)
{
    switch (refusal) {
    case EnigmaRefusal::NotAllowed: {
        // One sentence serves both members. The characters in the brackets are fixed text, not
        // read from the engine, so a change in what the engine accepts has to be made here by hand
        // too.
        const QString why = QStringLiteral("not A to Z, a space or a pass-through character (1 2 "
                                           "3 ! ? \u00F1)");
        return {why, why};
    }
    case EnigmaRefusal::NotSet: {
        const QString why =
            QStringLiteral("a letter, but the machine's rotors and reflector are not all set");
        return {why, why};
    }
    }
    return {};
}

Words words(CaesarClass kind)
{
    switch (kind) {
    // This word and the next differ only in case, so a script that compares them without regard to
    // case would take the two classes for one.
    case CaesarClass::UpperAZ:
        return {QStringLiteral("A to Z"), QStringLiteral("A to Z")};
    case CaesarClass::LowerAZ:
        return {QStringLiteral("a to z"), QStringLiteral("a to z")};
    case CaesarClass::OtherUpper:
        return {QStringLiteral("other upper-case letter"),
                QStringLiteral("other upper-case letter")};
    case CaesarClass::OtherLetter:
        return {QStringLiteral("other letter"), QStringLiteral("other letter")};
    case CaesarClass::NotLetter:
        return {QStringLiteral("not a letter"), QStringLiteral("not a letter")};
    }
    return {};
}

Words words(MorseEncodeKind kind)
{
    // Here the two members part: json is a short label, while phrase also tells what is written
    // for the character.
    switch (kind) {
    case MorseEncodeKind::Code:
        return {QStringLiteral("code"), QStringLiteral("its code")};
    case MorseEncodeKind::Space:
        return {QStringLiteral("space"), QStringLiteral("a space stays a space")};
    case MorseEncodeKind::NoCode:
        return {QStringLiteral("no code"),
                QStringLiteral("a letter or number without a code: a space")};
    case MorseEncodeKind::Marker:
        return {QStringLiteral("marker"),
                QStringLiteral("not a letter, number or space: the marker")};
    }
    return {};
}

Words words(MorseDecodeKind kind)
{
    switch (kind) {
    case MorseDecodeKind::Code:
        return {QStringLiteral("code"), QStringLiteral("a code")};
    case MorseDecodeKind::Empty:
        return {QStringLiteral("empty"), QStringLiteral("nothing between separators: a space")};
    case MorseDecodeKind::Unknown:
        return {QStringLiteral("unknown"), QStringLiteral("not a code: nothing")};
    }
    return {};
}

Words words(BinaryDecodeKind kind)
{
    switch (kind) {
    case BinaryDecodeKind::Group:
        return {QStringLiteral("group"), QStringLiteral("a group")};
    case BinaryDecodeKind::Skipped:
        return {QStringLiteral("skipped"), QStringLiteral("skipped")};
    }
    return {};
}

Words words(BinarySkip reason)
{
    switch (reason) {
    // A named value that has no words on purpose. The caller gets two empty strings, the same as
    // for a number outside the enum, so the result cannot tell the two apart.
    case BinarySkip::None:
        return {};
    case BinarySkip::OutsideGroup:
        return {QStringLiteral("outside a group"), QStringLiteral("outside a group")};
    case BinarySkip::NotClosed:
        return {QStringLiteral("not closed on its line"),
                QStringLiteral("a [ not closed on its line")};
    case BinarySkip::NotBase2:
        return {QStringLiteral("not base 2"), QStringLiteral("not a base-2 whole number")};
    case BinarySkip::Negative:
        return {QStringLiteral("below zero"), QStringLiteral("below zero")};
    // 10FFFF is the highest Unicode code point in hexadecimal. It is fixed text and does not
    // follow a limit kept elsewhere.
    case BinarySkip::AboveMax:
        return {QStringLiteral("above 10FFFF"), QStringLiteral("above 10FFFF")};
    }
    return {};
}

Words words(wartime::StepCause cause)
{
    switch (cause) {
    case wartime::StepCause::Right:
        return {QStringLiteral("right"), QStringLiteral("every key press")};
    case wartime::StepCause::Notch:
        return {QStringLiteral("notch"), QStringLiteral("the notch of the wheel on its right")};
    case wartime::StepCause::DoubleStep:
        return {QStringLiteral("double step"), QStringLiteral("the double step")};
    // Named so that the switch covers it; the break leads to the shared empty return.
    case wartime::StepCause::None:
        break;
    }
    return {};
}

Words words(wartime::CharacterKind kind)
{
    switch (kind) {
    case wartime::CharacterKind::Letter:
        return {QStringLiteral("letter"), QStringLiteral("letter")};
    case wartime::CharacterKind::Other:
        return {QStringLiteral("other"), QStringLiteral("other")};
    }
    return {};
}

// The flag alone decides, so the sign of zero must be settled before the call: read_whole_number
// leaves negative unset for "-0", which then gives "not negative".
QString key_sign_phrase(bool negative)
{
    return negative ? QStringLiteral("negative") : QStringLiteral("not negative");
}

QString code_point_name(char32_t code_point)
{
    // The 4 is a least width, not a cut: 0xE9 is padded to "U+00E9", while 0x1F600 keeps its five
    // digits as "U+1F600". The number comes out in lower case, hence toUpper over the whole
    // string; the "U+" is not changed by it.
    return QStringLiteral("U+%1").arg(uint(code_point), 4, 16, QLatin1Char('0')).toUpper();
}

QString hex(const QByteArray &bytes)
{
    // Hexadecimal digits are ASCII, so reading them as Latin-1 loses nothing. The bytes 0A FF give
    // "0aff", and no bytes give an empty string.
    return QString::fromLatin1(bytes.toHex());
}

QString spaced_hex(const QByteArray &bytes)
{
    // The separator stands only between bytes, not at either end: 0A FF gives "0a ff".
    return QString::fromLatin1(bytes.toHex(' '));
}

}  // namespace cipherdesk::steps
