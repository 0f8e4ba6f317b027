// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/enigma_actions.h"

#include "ciphers/enigma_settings.h"
#include "ciphers/text.h"

namespace cipherdesk::actions {

// Carries typed settings and text to a rotor machine that the caller owns and keeps between calls.
// The four fields are read together before the machine is touched, so a refused field leaves its
// earlier settings in force.
Outcome set_enigma_settings(EnigmaEncryptMenu &machine, const QString &rotors,
                            const QString &reflector, const QString &offsets,
                            const QString &plugboard)
{
    const Result<EnigmaSettings> settings =
        read_enigma_settings(rotors, reflector, offsets, plugboard);
    if (!settings)
        return error_message(settings.error().description);
    apply_enigma_settings(machine, settings.value());
    return QStringLiteral("Enigma Machine Settings Updated");
}

Outcome encipher_enigma_text(EnigmaEncryptMenu &machine, QString text, steps::EnigmaSteps *steps)
{
    const QString upper = to_upper_full(text);
    text = QString();  // a long text is let go before its ciphertext is made
    // A null steps pointer picks the overload that records no steps.
    std::optional<QString> result =
        steps ? machine.encipher(upper, *steps) : machine.encipher(upper);
    // An empty optional is the machine's refusal; it becomes the shared error message.
    if (!result)
        return enigma_refusal();
    return std::move(*result);
}

Message enigma_refusal()
{
    return Message{QStringLiteral("ERROR")};
}

}  // namespace cipherdesk::actions
