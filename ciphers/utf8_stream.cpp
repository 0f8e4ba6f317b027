// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/utf8_stream.h"

namespace cipherdesk {

// Feeds a whole text as one piece, then finishes it; by default finishing appends nothing.
void Utf8Stream::finish(QByteArray &)
{
}

QByteArray run_utf8_stream(Utf8Stream &stream, std::string_view text)
{
    QByteArray out;
    stream.feed(text, out);
    stream.finish(out);
    return out;
}

}  // namespace cipherdesk
