// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma_settings.h"
#include "ciphers/enigma_stream.h"
#include "cli/commands.h"

#include <utility>
#include <variant>

namespace cipherdesk::cli {

namespace {

int run_enigma(Invocation &call)
{
    auto settings = read_enigma_settings(
        call.value(QStringLiteral("--rotors")), call.value(QStringLiteral("--reflector")),
        call.value(QStringLiteral("--offsets")), call.value(QStringLiteral("--plugs")));
    if (const auto *error = std::get_if<QString>(&settings))
        return call.fail(QStringLiteral("ERROR: ") + *error);

    // One machine for every text, as one window keeps its machine between presses.
    EnigmaEncryptMenu machine;
    apply_enigma_settings(machine, std::get<EnigmaSettings>(settings));
    if (call.reads_standard_input()) {
        // The whole text is checked before the machine moves; the result is then
        // written piece by piece.
        const std::optional<QByteArray> bytes = call.read_input_utf8();
        if (!bytes)
            return kFailure;
        const std::string_view text(bytes->constData(), static_cast<std::size_t>(bytes->size()));
        EnigmaUpperCaseStream stream(machine);
        if (!stream.can_encipher(text))
            return call.fail(QStringLiteral("ERROR"));
        return call.stream_text(text, stream);
    }
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (QString &text : *texts) {
        // Each text is released as soon as it is read, which keeps the peak memory of
        // a large standard input low.
        const QString upper = to_upper_full(std::exchange(text, QString()));
        const std::optional<QString> result = machine.encipher(upper);
        // A ciphertext can itself read "ERROR", so failure goes to standard error only.
        if (!result)
            return call.fail(QStringLiteral("ERROR"));
        call.write_result(*result);
    }
    return kSuccess;
}

}  // namespace

Command enigma_command()
{
    Command command;
    command.method = QStringLiteral("enigma");
    command.summary = QStringLiteral(
        "Enciphers (and so deciphers) texts with the three-rotor machine; several --text are "
        "enciphered in turn by one machine, one result per line.");
    command.options = {
        {QStringLiteral("--rotors"), QStringLiteral("\"I II III\""),
         QStringLiteral("three rotor numerals, I to V, rotor 1 first"), true},
        {QStringLiteral("--reflector"), QStringLiteral("A|B|C"),
         QStringLiteral("the reflector letter, in either case"), true},
        {QStringLiteral("--offsets"), QStringLiteral("\"0 0 0\""),
         QStringLiteral("three whole numbers"), true},
        {QStringLiteral("--plugs"), QStringLiteral("\"AB CD\""),
         QStringLiteral("plug pairs, two capital letters each (default: none)")},
    };
    command.run = run_enigma;
    return command;
}

}  // namespace cipherdesk::cli
