// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/text_actions.h"
#include "ciphers/morse.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "cli/morse_wav.h"
#include "cli/piecewise.h"

#include <utility>

namespace cipherdesk::cli {

namespace {

// The reader's result for a text is its results for the parts between two spaces put
// together, so a piece may end at any space, which is then left out.
Cut cut_at_space(QStringView text, qsizetype from)
{
    // The search starts at the last character of a full piece, so a space there ends the piece
    // without adding length. With a piece length of 4, "ab cd ef" is searched from index 3, the
    // space is found at 5, and the next piece starts at 6. A remainder shorter than a piece skips
    // the search.
    const qsizetype space = from + kPieceLength <= text.size()
                                ? text.indexOf(QLatin1Char(' '), from + kPieceLength - 1)
                                : -1;
    // With no space to cut at, the whole rest becomes one piece, however long, because a cut
    // inside a code would change its meaning.
    if (space < 0)
        return {text.size(), text.size()};
    return {space, space + 1};
}

int run_morse(Invocation &call)
{
    // Tested first, so a request for sound takes precedence over an explanation.
    if (wants_morse_wav(call))
        return run_morse_wav(call);
    if (const std::optional<ExplainFormat> explain = explain_format(call)) {
        auto texts = call.input_texts();
        return texts ? explain_morse(call, *explain, call.action == QLatin1String("encode"),
                                     std::move(*texts))
                     : kFailure;
    }
    const bool encode = call.action == QLatin1String("encode");
    // Only a plain run streams; an explanation has already taken its texts through input_texts.
    if (call.reads_standard_input()) {
        if (encode) {
            MorseEncodeStream stream;
            return call.stream_input(stream);
        }
        MorseDecodeStream stream;
        return call.stream_input(stream);
    }
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (QString &text : *texts) {
        // Moving the text out of the list lets its memory go at the end of each round instead of
        // after the last text.
        const QString input = std::exchange(text, QString());
        if (encode)
            write_piecewise(
                call, input, [](QStringView piece) { return actions::encode_morse_text(piece); },
                cut_between_code_points);
        else
            write_piecewise(
                call, input, [](QStringView piece) { return actions::decode_morse_text(piece); },
                cut_at_space);
    }
    return kSuccess;
}

}  // namespace

Command morse_command()
{
    Command command;
    command.method = QStringLiteral("morse");
    command.actions = QStringList{QStringLiteral("encode"), QStringLiteral("decode")};
    command.summary = QStringLiteral(
        "encode: the Morse code of each letter and digit followed by a space, a space for a "
        "space or a letter without a code, \"[-]\" for anything else. decode: each code "
        "between spaces back to its lower-case letter or digit, with a space after each. One "
        "result per text.");
    command.options = morse_wav_options();
    command.run = run_morse;
    return command;
}

}  // namespace cipherdesk::cli
