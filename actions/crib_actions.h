// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crib attack on the wartime Enigma I or M3 (analysis/crib.h) for cipherdesk-cli and the
// Lab: the text and crib checked, the attack run, the whole text deciphered with the key.

#include "actions/messages.h"
#include "analysis/crib.h"
#include "analysis/language.h"
#include "analysis/search.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace cipherdesk::actions {

// The crib's letters (A to Z, either case), or a message for a crib without letters.
Result<std::vector<std::uint8_t>, Message> crib_letters(const QString &crib);

// Why the crib cannot be tried on the text's letters: longer than the text, `place` (from
// 1, as the command's --crib-at counts) out of range or ruled out by a letter over itself,
// or every place ruled out; nothing when it can.
std::optional<Message> crib_refusal(const std::vector<std::uint8_t> &crib,
                                    const std::vector<std::uint8_t> &cipher,
                                    std::optional<int> place);

// What a crib shows before the attack: the text's and crib's letters, the places where it
// cannot stand, and with a place (from 1) its menu. A message for a text or crib the attack
// would refuse.
struct CribPreview {
    std::vector<std::uint8_t> cipher;
    std::vector<std::uint8_t> crib;
    std::vector<int> excluded;  // from 0, as analysis::excluded_positions
    std::optional<analysis::Menu> menu;
};
Result<CribPreview, Message> preview_crib(const QString &text, const QString &crib,
                                          std::optional<int> place);

// The attack on a text: `place` from 1 or nothing for every place; settings.position is
// set from it. The search reads the first 1000 letters (more when the crib's place lies
// beyond) and the best key then deciphers the whole text into best.plaintext.
Result<analysis::CribResult, Message> break_crib_text(const QString &text, const QString &crib,
                                                      std::optional<int> place,
                                                      analysis::CribSettings settings,
                                                      analysis::LanguageChoice language,
                                                      const analysis::SearchRun &run);

}  // namespace cipherdesk::actions
