// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/enigma_actions.h"
#include "ciphers/enigma_stream.h"
#include "cli/cmd_wartime.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <cstdint>
#include <utility>

namespace cipherdesk::cli {

namespace {

// Standard input enciphered as one text. The whole text is checked before the machine
// moves. A file is read twice, once to check it and once to encipher it, so that nothing
// is held; a pipe is read whole, then enciphered piece by piece.
int encipher_standard_input(Invocation &call, EnigmaEncryptMenu &machine)
{
    EnigmaUpperCaseStream stream(machine);
    const QString refusal = actions::enigma_refusal().text;
    if (call.input_rereadable()) {
        std::uint64_t length = 0;
        // A refused character is told at the end of the check, so that input that is not
        // UTF-8 further on is reported as a pipe's would be.
        const Invocation::PieceWork check{[&](std::string_view piece, QByteArray &) {
                                              length += piece.size();
                                              stream.check_piece(piece);
                                              return std::optional<QString>();
                                          },
                                          [&](QByteArray &) {
                                              if (!stream.check_end())
                                                  return std::optional<QString>(refusal);
                                              stream.expect(length);
                                              return std::optional<QString>();
                                          }};
        // Only a file changed since the check can be refused here.
        const Invocation::PieceWork encipher{[&](std::string_view piece, QByteArray &out) {
                                                 stream.feed(piece, out);
                                                 return stream.refused()
                                                            ? std::optional<QString>(refusal)
                                                            : std::nullopt;
                                             },
                                             [&](QByteArray &out) {
                                                 stream.finish(out);
                                                 return std::optional<QString>();
                                             }};
        return call.check_then_stream(check, encipher);
    }
    const std::optional<QByteArray> bytes = call.read_input_utf8();
    if (!bytes)
        return kFailure;
    const std::string_view text(bytes->constData(), static_cast<std::size_t>(bytes->size()));
    if (!stream.can_encipher(text))
        return call.fail(refusal);
    stream.expect(text.size());
    return call.stream_text(text, stream);
}

int run_enigma(Invocation &call)
{
    if (call.has(QStringLiteral("--model")))
        return run_wartime_enigma(call);
    if (const std::optional<int> usage = rotor_machine_usage(call))
        return *usage;
    // One machine for every text, as one window keeps its machine between presses.
    EnigmaEncryptMenu machine;
    const actions::Outcome set = actions::set_enigma_settings(
        machine, call.value(QStringLiteral("--rotors")), call.value(QStringLiteral("--reflector")),
        call.value(QStringLiteral("--offsets")), call.value(QStringLiteral("--plugs")));
    const std::optional<ExplainFormat> explain = explain_format(call);
    if (!set)
        return explain ? explain_failure(call, *explain, QStringLiteral("enigma"),
                                         QStringLiteral("encrypt"), set.error().text)
                       : call.fail(set.error().text);
    if (explain) {
        auto texts = call.input_texts();
        return texts ? explain_enigma(call, *explain, machine, std::move(*texts)) : kFailure;
    }
    if (call.reads_standard_input())
        return encipher_standard_input(call, machine);
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (QString &text : *texts) {
        // Each text is released as soon as it is read, which keeps the peak memory of
        // a large standard input low.
        const actions::Outcome result =
            actions::encipher_enigma_text(machine, std::exchange(text, QString()));
        // A ciphertext can itself read "ERROR", so failure goes to standard error only.
        if (!result)
            return call.fail(result.error().text);
        call.write_result(result.value());
    }
    return kSuccess;
}

}  // namespace

Command enigma_command()
{
    Command command;
    command.method = QStringLiteral("enigma");
    command.summary = QStringLiteral(
        "Enciphers (and so deciphers) texts with the three-rotor machine, or with --model with "
        "the wartime Enigma I, M3 or M4; several --text are enciphered in turn by one machine, "
        "one result per line.");
    command.options = {
        {QStringLiteral("--model"), QStringLiteral("I|M3|M4"),
         QStringLiteral("the wartime machine, with rings, start positions, notches and the "
                        "double step (default: this program's rotor machine)")},
        {QStringLiteral("--rotors"), QStringLiteral("\"I II III\""),
         QStringLiteral("three rotor numerals, I to V, rotor 1 first; with --model the wheels "
                        "left to right, I to V on the I, I to VIII on the M3, and on the M4 "
                        "Beta or Gamma then three of I to VIII"),
         true},
        {QStringLiteral("--reflector"), QStringLiteral("A|B|C"),
         QStringLiteral("the reflector letter, in either case (B or C on the M3; on the M4 the "
                        "thin B or C)"),
         true},
        {QStringLiteral("--offsets"), QStringLiteral("\"0 0 0\""),
         QStringLiteral("three whole numbers; required without --model, refused with it")},
        {QStringLiteral("--rings"), QStringLiteral("\"01 01 01\""),
         QStringLiteral("with --model: a ring setting per wheel, letters or numbers 1 to 26 "
                        "(default: all A)")},
        {QStringLiteral("--start"), QStringLiteral("\"AAA\""),
         QStringLiteral("with --model: the window letters to start from (default: all A)")},
        {QStringLiteral("--plugs"), QStringLiteral("\"AB CD\""),
         QStringLiteral("plug pairs, two capital letters each (default: none); with --model "
                        "either case, at most 13 pairs, each letter in one pair")},
        {QStringLiteral("--groups"), QString(),
         QStringLiteral("with --model: write only the letters, in groups of five")},
    };
    command.run = run_enigma;
    return command;
}

}  // namespace cipherdesk::cli
