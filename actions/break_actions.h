// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breaking actions: our rotor machine and the wartime Enigma found from a ciphertext
// alone, for cipherdesk-cli and the Lab. Each checks the text, runs the search and gives its
// result, or the message for a text it cannot work on.

#include "actions/messages.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "analysis/wartime_break.h"
#include "ciphers/enigma.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace cipherdesk::actions {

// The fewest letters a breaker takes: below this no statistic tells a key apart.
constexpr std::size_t kBreakLetters = 25;

// The text's letters A to Z (either case) as 0 to 25, or a message for an empty text, one
// without letters or one with fewer than kBreakLetters.
Result<std::vector<std::uint8_t>, Message> break_letters(const QString &text);

Result<analysis::SearchResult<analysis::RotorKey>, Message>
break_rotor_text(const QString &text, const analysis::RotorBreakSettings &settings,
                 analysis::Language language, const analysis::SearchRun &run);

Result<analysis::SearchResult<wartime::Settings>, Message>
break_wartime_text(const QString &text, const analysis::WartimeBreakSettings &settings,
                   analysis::Language language, const analysis::SearchRun &run);

// The plaintext's letters laid out as the ciphertext: its other characters in place.
QString laid_out(const QString &cipher, const QString &letters);

// Sets a fresh rotor machine to a key found, moved on by count_before letters: the machine
// that deciphers the text.
void set_rotor_key(EnigmaEncryptMenu &machine, const analysis::RotorKey &key,
                   std::uint64_t count_before);

// A key as `cipherdesk-cli enigma` takes it: "--rotors \"I II III\" --reflector B ...".
QString rotor_key_options(const analysis::RotorKey &key);
QString wartime_key_options(const wartime::Settings &settings);

// Parts of a key, as those options write them.
QString rotor_numerals(const analysis::RotorKey &key);
QString plugs_text(const analysis::Plugboard &plugs);
QString wheels_text(const wartime::Settings &settings);
QString rings_text(const wartime::Settings &settings);  // "02 21 12"
QString start_text(const wartime::Settings &settings);  // "BLA"

}  // namespace cipherdesk::actions
