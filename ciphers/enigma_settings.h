// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the rotor machine's four settings fields, shared by its window and the CLI.
// All four fields are checked before anything reaches the machine, so a bad field
// leaves every setting as it was.

#include "ciphers/enigma.h"
#include "ciphers/result.h"

#include <QString>
#include <QStringList>

#include <array>

namespace cipherdesk {

struct EnigmaSettings {
    QStringList rotors;                  // three numerals, rotor 1 first
    QString reflector;                   // "A", "B" or "C"
    std::array<WholeNumber, 3> offsets;  // read in base 10
    QStringList plugs;                   // pairs of letters A to Z
};

// Either the settings, or a description of the first field that is wrong, naming the
// field and what it expects (the window shows it after "ERROR: ").
Result<EnigmaSettings> read_enigma_settings(const QString &rotors_field,
                                            const QString &reflector_field,
                                            const QString &offsets_field,
                                            const QString &plugboard_field);

// Hands checked settings to the machine: rotors, reflector and offsets, then the plugs.
void apply_enigma_settings(EnigmaEncryptMenu &machine, const EnigmaSettings &settings);

}  // namespace cipherdesk
