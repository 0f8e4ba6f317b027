// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bracketed binary code: each code point's number in base 2 between square
// brackets, the space U+0020 written bare. Reading written text gives the text back
// without its spaces.

#include "ciphers/steps.h"
#include "ciphers/text.h"
#include "ciphers/utf8_stream.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cipherdesk {

// "[" + base-2 digits without leading zeros ("0" for U+0000) + "]" per code point; a
// space stays a bare space. A lone surrogate is written as its own value. Throws
// ResultTooLong when binary_length has no value.
QString binary(QStringView plaintext);

// The length of binary(plaintext), or nothing when it is more than `limit`.
std::optional<qsizetype> binary_length(QStringView plaintext, qsizetype limit = kMaxTextLength);

// Reads every group "[...]" that closes before the next line feed, left to right. A
// group holding exactly one space gives a space; one holding a base-2 whole number from
// 0 to 0x10FFFF gives that code point (a surrogate value as a lone unit); any other
// group, and everything outside groups, gives nothing.
QString decrypt_binary(QStringView binary_text);

// The same two, recording each character's code (encode), or each group and each
// stretch of skipped text with the reason (decode), in `steps`.
QString binary_traced(QStringView plaintext, steps::BinarySteps &steps);
QString decrypt_binary_traced(QStringView binary_text, steps::BinarySteps &steps);

// The writer on UTF-8 text fed piece by piece: its result is the UTF-8 form of binary.
class BinaryEncodeStream final : public Utf8Stream {
public:
    void feed(std::string_view piece, QByteArray &out) override;
};

// The reader on UTF-8 text fed piece by piece: its result is decrypt_binary's, written
// as encode_utf8_lossy writes it (two groups giving the halves of a surrogate pair make
// one character even across pieces). A group cut between two pieces is carried over.
class BinaryDecodeStream final : public Utf8Stream {
public:
    void feed(std::string_view piece, QByteArray &out) override;
    void finish(QByteArray &out) override;

private:
    void read_group(std::string_view content, QByteArray &out);
    std::size_t read_plain_groups(std::string_view piece, std::size_t i, QByteArray &out);

    bool in_group_ = false;
    // The unfinished group's content so far, unless it can no longer be a number.
    QByteArray content_;
    bool hopeless_ = false;
    Utf8Encoder encoder_;
};

}  // namespace cipherdesk
