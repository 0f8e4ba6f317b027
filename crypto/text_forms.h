// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text forms in which bytes travel between windows: hexadecimal and Base64.

#include "ciphers/result.h"
#include "ciphers/steps.h"
#include "ciphers/text.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The same reading on the bytes of a text handed over in pieces, cut anywhere: the bytes
// written for the pieces, put together, are those read from the whole text, and finish
// fails where the whole reading fails, with the same description.
class Base64LenientReader {
public:
    // The most bytes that feed writes for a piece of `size` bytes.
    static constexpr std::size_t max_output(std::size_t size) { return size / 4 * 3 + 5; }

    // Reads the next piece and writes the bytes it completes at `w`; gives their number.
    // On a reader that has read nothing yet, `w` may be the piece's own bytes (the
    // reading in place).
    std::size_t feed(std::string_view piece, char *w);
    // Whether a fault has been met: nothing that follows can mend it.
    bool failed() const { return outside_ascii_at_.has_value(); }
    // At the end of the text: nothing when it all read as Base64, else why not.
    std::optional<Error> finish() const;

private:
    std::uint64_t read_ = 0;   // bytes read in earlier pieces
    std::uint32_t group_ = 0;  // the current group's data bits
    int held_ = 0;             // data characters in the current group, 0 to 3
    int pads_ = 0;             // = signs since the group's last data character
    bool ended_ = false;       // = signs completed a group: the rest is only checked
    std::optional<std::uint64_t> outside_ascii_at_;  // the first such character, from 1
};

}  // namespace cipherdesk::crypto
