// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text forms in which bytes travel between windows: hexadecimal and Base64.

#include "ciphers/steps.h"
#include "ciphers/text.h"
#include "crypto/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace cipherdesk::crypto {

// Two lower-case hexadecimal digits per byte, no separators. Throws ResultTooLong when
// hex_length has no value.
QString write_hex(const QByteArray &bytes);

// The lengths of write_hex and write_base64 for `bytes` bytes, or nothing when that
// would not fit in a QString (or in the QByteArray that Qt builds it in).
std::optional<qsizetype> hex_length(qsizetype bytes);
std::optional<qsizetype> base64_length(qsizetype bytes);

// Reads pairs of hexadecimal digits (either case), the first digit the high half. ASCII
// white space may stand before any pair and after the last, not inside a pair. White
// space alone reads as no bytes. Anything else fails with a description.
Result<QByteArray> read_hex(QStringView text);

// Base64 in the standard alphabet with = padding, on one line. Throws ResultTooLong
// when base64_length has no value.
QString write_base64(const QByteArray &bytes);

// Lenient Base64 reading:
// - a character outside ASCII anywhere in the text fails;
// - characters other than the 64 alphabet characters and = are skipped;
// - data characters are taken in groups of four, each giving three bytes;
// - an = counts only while the current group holds two or three data characters; once
//   the group's data characters plus the = signs since its last data character make
//   four, reading ends and the rest of the text is ignored; other = signs are skipped;
// - a text that ends inside a group (one data character, or two or three without their
//   completing = signs) fails.
// With `reading`, also tells what was kept and what was skipped.
Result<QByteArray> read_base64_lenient(QStringView text, steps::Base64Reading *reading = nullptr);

// The same reading on the text's bytes (UTF-8: any byte outside ASCII fails), done in
// the text's own buffer, which ends holding the bytes read; gives their number.
Result<qsizetype> read_base64_lenient_in_place(QByteArray &text);

}  // namespace cipherdesk::crypto
