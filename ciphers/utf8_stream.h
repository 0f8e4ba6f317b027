// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form of an engine that works on a text fed piece by piece (ciphers/utf8.h finds where
// a piece may end and decodes and encodes it).
//
// A piece handed to a streaming engine is valid UTF-8 that ends between two code points;
// the engine's result for a whole text is its results for the pieces put together.

#include "ciphers/utf8.h"

#include <QByteArray>

#include <string_view>

namespace cipherdesk {

// An engine that takes a text as valid UTF-8 pieces cut between code points and writes
// its result as UTF-8.
class Utf8Stream {
public:
    virtual ~Utf8Stream() = default;
    Utf8Stream() = default;
    Utf8Stream(const Utf8Stream &) = delete;
    Utf8Stream &operator=(const Utf8Stream &) = delete;

    // Appends the result of the next piece.
    virtual void feed(std::string_view piece, QByteArray &out) = 0;
    // Appends what the end of the text still gives (an unfinished code or group).
    virtual void finish(QByteArray &out);
};

// The whole result of a streaming engine for one text, for tests and callers that hold
// the text already.
QByteArray run_utf8_stream(Utf8Stream &stream, std::string_view text);

}  // namespace cipherdesk
