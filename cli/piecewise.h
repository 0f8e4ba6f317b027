// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a long result piece by piece, for engines whose result for a text is the
// results for its pieces put together. Only one piece's result is held at a time, which
// keeps the peak memory low on large inputs whose results are larger than they are.

#include "ciphers/utf8.h"
#include "cli/cli.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <utility>

namespace cipherdesk::cli {

// Pieces are about this many UTF-16 units long.
constexpr qsizetype kPieceLength = qsizetype(1) << 16;

// Where a piece that starts at `from` ends, and where the next one starts.
struct Cut {
    qsizetype end;
    qsizetype resume;
};

// For engines that work one code point at a time: a cut anywhere but inside a pair.
inline Cut cut_between_code_points(QStringView text, qsizetype from)
{
    const qsizetype end = piece_end(text, from, kPieceLength);
    return {end, end};
}

// Writes engine(text) as engine(piece) for each piece, the last one through write_result
// so that -n is honoured. `cut` gives the pieces.
template <class Engine, class CutRule>
void write_piecewise(Invocation &call, QStringView text, Engine &&engine, CutRule &&cut)
{
    qsizetype from = 0;
    for (;;) {
        const Cut at = cut(text, from);
        const QString result = engine(text.mid(from, at.end - from));
        if (at.end >= text.size()) {
            call.write_result(result);
            return;
        }
        write_utf8(call.out, result);
        from = at.resume;
    }
}

}  // namespace cipherdesk::cli
