// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/text_actions.h"
#include "ciphers/binary.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "cli/piecewise.h"

#include <utility>

namespace cipherdesk::cli {

namespace {

// Turns texts into bracketed base-2 numbers or back. With --explain the texts are gathered whole
// and passed to explain_binary; without it, standard input runs through an encode or decode stream
// as it is read, and --text values are worked on one after another, each result written before the
// next begins.
int run_binary(Invocation &call)
{
    if (const std::optional<ExplainFormat> explain = explain_format(call)) {
        auto texts = call.input_texts();
        return texts ? explain_binary(call, *explain, call.action == QLatin1String("encode"),
                                      std::move(*texts))
                     : kFailure;
    }
    const bool encode = call.action == QLatin1String("encode");
    if (call.reads_standard_input()) {
        if (encode) {
            BinaryEncodeStream stream;
            return call.stream_input(stream);
        }
        BinaryDecodeStream stream;
        return call.stream_input(stream);
    }
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (QString &text : *texts) {
        // The text is moved out of the list, so its memory is freed when this turn of the loop
        // ends and not with the whole list.
        const QString input = std::exchange(text, QString());
        if (encode) {
            // One character can grow to many: A, code point 65, becomes [1000001], nine
            // characters. The cuts keep a surrogate pair together, as its halves would otherwise
            // be encoded as two numbers.
            write_piecewise(
                call, input, [](QStringView piece) { return actions::encode_binary_text(piece); },
                cut_between_code_points);
        } else {
            // Decoding never lengthens a text, so it is done whole: two groups on
            // different lines may still make one surrogate pair.
            call.write_result(actions::decode_binary_text(input));
        }
    }
    return kSuccess;
}

}  // namespace

Command binary_command()
{
    Command command;
    command.method = QStringLiteral("binary");
    command.actions = QStringList{QStringLiteral("encode"), QStringLiteral("decode")};
    command.summary = QStringLiteral(
        "encode: each character's code point in base 2 between square brackets, a space as a "
        "bare space. decode: every bracketed base-2 number up to 10FFFF (hex) on one line back "
        "to its character, \"[ ]\" to a space; all else is skipped. A lone surrogate (e.g. "
        "[1101100000000000]) is written as U+FFFD. One result per text.");
    command.run = run_binary;
    return command;
}

}  // namespace cipherdesk::cli
