// SPDX-License-Identifier: GPL-3.0-or-later
// Sets a rotor machine from fuzz input (four settings fields and a text, separated by
// line feeds) and checks its promises: a failure changes nothing, a result has the
// text's length, and with disjoint plugs a twin machine deciphers it and no letter
// enciphers to itself.
#include "ciphers/enigma_settings.h"
#include "explain_invariant.h"
#include "fuzz_support.h"

#include <set>
#include <string>

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzzing::utf16_from_bytes(data, size);
    const QStringList fields = input.split(QLatin1Char('\n'));
    if (fields.size() < 5)
        return 0;
    // Upper-casing as the window does; the text is the rest of the input.
    const QString text = to_upper_full(fields.mid(4).join(QLatin1Char('\n')));
    const auto read = read_enigma_settings(fields[0], fields[1], fields[2], fields[3]);

    EnigmaEncryptMenu machine, twin;
    bool disjoint = false;
    if (read) {
        const EnigmaSettings *settings = &read.value();
        apply_enigma_settings(machine, *settings);
        apply_enigma_settings(twin, *settings);
        check(machine.ready());
        std::set<QChar> letters;
        disjoint = true;
        for (const auto &[a, b] : machine.plugs())
            disjoint = disjoint && a != b && letters.insert(a).second && letters.insert(b).second;
    } else {
        // Settings that were refused reach no machine; raw calls must still be safe.
        machine.set_enigma_settings(split_at_white_space(fields[0]), fields[1], WholeNumber{},
                                    WholeNumber{}, WholeNumber{});
        machine.set_plugboard_settings(split_at_white_space(fields[3]));
    }

    const QString p1 = machine.position_1();
    const auto presses = machine.key_presses();
    EnigmaEncryptMenu traced_machine = machine;
    // The byte form with the table of the whole cycle, as long texts use it.
    EnigmaEncryptMenu cycled = machine;
    cycled.expect_long_text(std::uint64_t(1) << 30);
    const auto result = machine.encipher(text);

    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        const QByteArray bytes = text.toLatin1();
        std::string out(static_cast<std::size_t>(bytes.size()), '\0');
        const bool ok = cycled.encipher_bytes(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            out.data());
        check(ok == result.has_value());
        check(cycled.key_presses() == machine.key_presses());
        check(cycled.position_3() == machine.position_3());
        if (ok)
            check(QString::fromLatin1(out.data(), static_cast<int>(out.size())) == *result);
    }

    // A traced run gives the same result and moves its machine alike; each letter's path
    // ends in its output, and a refused text has a failure and no rows.
    steps::EnigmaSteps steps;
    const auto traced = traced_machine.encipher(text, steps);
    check(traced.has_value() == result.has_value());
    check(traced_machine.key_presses() == machine.key_presses());
    if (traced) {
        check(*traced == *result && !steps.failure);
        check(steps.rows.count() == text.size());
        for (const steps::EnigmaRow &row : steps.rows.list())
            check(row.kind != steps::EnigmaKind::Letter || row.path[8] == row.output);
    } else {
        check(steps.failure.has_value() && steps.rows.count() == 0);
    }
    const QString explained_text = fields.mid(4).join(QLatin1Char('\n'));
    if (const auto explained =
            fuzzing::explain_text(data, size, explained_text, 512, input.size() <= 512 ? 512 : 0))
        fuzzing::check_explain_paths({QStringLiteral("enigma"), QStringLiteral("--rotors"),
                                      fields[0], QStringLiteral("--reflector"), fields[1],
                                      QStringLiteral("--offsets"), fields[2],
                                      QStringLiteral("--plugs"), fields[3]},
                                     *explained);
    if (!result) {
        check(machine.key_presses() == presses && machine.position_1() == p1);
        check(machine.encrypt_text(text) == QStringLiteral("ERROR"));
        return 0;
    }
    check(result->size() == text.size());
    if (disjoint) {
        const auto back = twin.encipher(*result);
        check(back && *back == text);
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            check(c < QLatin1Char('A') || c > QLatin1Char('Z') || result->at(i) != c);
        }
    }
    return 0;
}
