// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bracketed binary code: each code point's number in base 2 between square
// brackets, the space U+0020 written bare. Reading written text gives the text back
// without its spaces.

#include "ciphers/steps.h"

#include <QString>
#include <QStringView>

namespace cipherdesk {

// "[" + base-2 digits without leading zeros ("0" for U+0000) + "]" per code point; a
// space stays a bare space. A lone surrogate is written as its own value.
QString binary(QStringView plaintext);

// Reads every group "[...]" that closes before the next line feed, left to right. A
// group holding exactly one space gives a space; one holding a base-2 whole number from
// 0 to 0x10FFFF gives that code point (a surrogate value as a lone unit); any other
// group, and everything outside groups, gives nothing.
QString decrypt_binary(QStringView binary_text);

// The same two, recording each character's code (encode), or each group and each
// stretch of skipped text with the reason (decode), in `steps`.
QString binary_traced(QStringView plaintext, steps::BinarySteps &steps);
QString decrypt_binary_traced(QStringView binary_text, steps::BinarySteps &steps);

}  // namespace cipherdesk
