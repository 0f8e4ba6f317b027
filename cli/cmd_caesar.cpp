// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/text_actions.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "cli/piecewise.h"

#include <utility>

namespace cipherdesk::cli {

namespace {

// Runs the caesar command and describes it for the command table. The action picks a direction,
// then the call takes one of three paths: an explanation, a stream over standard input, or a loop
// over the given texts. The last two share one parsed key, and a key that cannot be read ends the
// call before they touch any text.
int run_caesar(Invocation &call)
{
    // Anything other than "encrypt" decrypts, so an action added to the command's list would
    // decrypt unless it is handled here.
    const CaesarDirection direction = call.action == QLatin1String("encrypt")
                                          ? CaesarDirection::Encrypt
                                          : CaesarDirection::Decrypt;
    // Tested before the key is parsed and before standard input is considered: explain_caesar gets
    // the raw key text, and an explained call never reaches the stream.
    if (const std::optional<ExplainFormat> explain = explain_format(call)) {
        auto texts = call.input_texts();
        return texts ? explain_caesar(call, *explain, direction,
                                      call.value(QStringLiteral("--key")), std::move(*texts))
                     : kFailure;
    }
    // The key is read as the window reads its key box, and refused with its messages.
    const auto key = actions::read_caesar_key_box(direction, call.value(QStringLiteral("--key")));
    if (!key)
        return call.fail(key.error().text);

    if (call.reads_standard_input()) {
        CaesarStream stream(direction, key.value());
        return call.stream_input(stream);
    }
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (QString &text : *texts) {
        // Emptying the list's slot leaves input as the holder, so a long text need not stay in the
        // list after its turn.
        const QString input = std::exchange(text, QString());
        // Each piece is shifted on its own with the same shift, so where the cuts fall does not
        // change the key applied.
        write_piecewise(
            call, input,
            [direction, shift = key.value()](QStringView piece) {
                return actions::shift_caesar_text(direction, piece.toString(), shift);
            },
            cut_between_code_points);
    }
    return kSuccess;
}

}  // namespace

Command caesar_command()
{
    Command command;
    command.method = QStringLiteral("caesar");
    command.actions = QStringList{QStringLiteral("encrypt"), QStringLiteral("decrypt")};
    command.summary = QStringLiteral(
        "Shifts every letter by the key along A to Z (upper-case letters) or a to z (every "
        "other letter); other characters pass unchanged. Letters outside A to Z and a to z "
        "do not come back on decryption. One result per text.");
    command.options = {
        {QStringLiteral("--key"), QStringLiteral("N"),
         QStringLiteral("a whole number of any length: Unicode digits, an optional sign, single "
                        "underscores between digits, white space around it"),
         true},
    };
    command.run = run_caesar;
    return command;
}

}  // namespace cipherdesk::cli
