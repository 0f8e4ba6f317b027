// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotor machine's two actions: "Set Settings" and "Encrypt".

#include "actions/messages.h"
#include "ciphers/enigma.h"
#include "ciphers/steps.h"

#include <QString>

namespace cipherdesk::actions {

// Reads the four settings fields and, only when all four are good, hands them to the
// machine: "Enigma Machine Settings Updated", or "ERROR: " and what is wrong.
Outcome set_enigma_settings(EnigmaEncryptMenu &machine, const QString &rotors,
                            const QString &reflector, const QString &offsets,
                            const QString &plugboard);

// Upper-cases the text and enciphers it: the ciphertext, or "ERROR" (and nothing
// stepped) when a character cannot pass or the machine is not fully set.
Outcome encipher_enigma_text(EnigmaEncryptMenu &machine, QString text,
                             steps::EnigmaSteps *steps = nullptr);

// The message of a text the machine cannot encipher, for callers that check a text
// themselves (the command-line tool's streamed standard input).
Message enigma_refusal();

}  // namespace cipherdesk::actions
