// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's own actions on the wartime machine: pressing one key, and comparing
// the wartime machine with this program's rotor machine on the same text. Settings and
// whole texts go through actions/wartime_actions.h, as for the command-line tool.

#include "actions/messages.h"
#include "ciphers/wartime_enigma.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace cipherdesk::actions {

// One key press on the machine: the key a letter (A to Z, a to z), or nothing happens.
std::optional<wartime::LetterSteps> press_lab_key(wartime::Machine &machine, QChar key);

// Both machines on the letters of one text: this program's rotor machine with the same
// rotors (its rotor 1 is the wartime right rotor, the first the signal meets), reflector
// and plugs, and the wartime machine with rings A A A and start A A A.
struct MachineComparison {
    QString letters;               // the text's letters, upper-cased: what both machines were given
    QString ours;                  // this program's machine's output
    QString wartime;               // the wartime machine's
    std::vector<int> differences;  // 0-based positions where the two differ
    QString first_difference;      // why the first one differs, in a sentence
    QString stepping;              // when the wartime middle and left rotors first stepped
};

// Refused (with a message) for settings this program's machine cannot have: the M4's thin
// wheel and reflectors, rotors VI to VIII.
Result<MachineComparison, Message> compare_machines(const wartime::Settings &settings,
                                                    const QString &text);

// The wartime machine's settings, as the Lab's Machine tab takes them in its boxes.
struct WartimeBoxes {
    wartime::Model model = wartime::Model::I;
    QString wheels;  // left to right, "I II III"
    QString reflector;
    QString rings;  // empty: A on every wheel
    QString start;  // empty: A on every wheel
    QString plugs;  // pairs, "AV BS"
};

// This program's rotor machine's settings on the Enigma I: its rotors (rotor 1 first, which
// is the wartime right rotor) written left to right, its reflector (B when none is set) and
// its plug pairs; rings and start A. Rotors not all set give the Enigma I's first three.
WartimeBoxes wartime_boxes_for_rotor_machine(const QStringList &rotors, const QString &reflector,
                                             const QStringList &plugs);

}  // namespace cipherdesk::actions
