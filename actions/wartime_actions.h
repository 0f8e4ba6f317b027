// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wartime machine's actions, shared by the Lab's Machine tab and cipherdesk-cli:
// reading its settings, and enciphering a text on it.

#include "actions/messages.h"
#include "ciphers/wartime_enigma.h"

#include <QString>

#include <functional>

namespace cipherdesk::actions {

// Reads the settings fields of a model: the machine at its start positions, or
// "ERROR: " and the setting and entry that are wrong.
Result<wartime::Machine, Message> set_wartime_settings(wartime::Model model, const QString &rotors,
                                                       const QString &reflector,
                                                       const QString &rings, const QString &start,
                                                       const QString &plugs);

// Enciphers a text on the machine, which keeps its rotor positions for the next text:
// letters as capitals and every other character as it is, or with `groups` only the
// letters, in groups of five. `on_letter`, when given, is told each key press with the
// letter's index in `text` (in UTF-16 units) as it happens.
using LetterTrace = std::function<void(qsizetype index, const wartime::LetterSteps &steps)>;
Outcome encipher_wartime_text(wartime::Machine &machine, const QString &text, bool groups = false,
                              const LetterTrace &on_letter = {});

}  // namespace cipherdesk::actions
