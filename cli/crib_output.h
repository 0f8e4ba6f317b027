// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `enigma break --crib` shows under --explain: the places the crib cannot stand, the
// menu, the bombe's stops; as text or as the rows and fields of its JSON document.

#include "analysis/crib.h"
#include "cli/cli.h"

#include <QJsonObject>
#include <QString>

namespace cipherdesk::cli {

// The text form: excluded places, the menu at the key's place, the bombe and its stops.
QString crib_explanation(const analysis::CribResult &result, const QString &crib);

// The JSON document: the kept stops as the "stops" array, then `rest` (the breaker's
// fields) with the crib's own ("crib", "excluded", "places", "menu", "stop_count",
// "position_tests"), then the plaintext as "result"; without a plaintext, up to the
// result's opening quote, for a caller that streams it.
void write_crib_json(Invocation &call, const analysis::CribResult &result, QJsonObject rest,
                     const QString &crib, const QString *plaintext);

}  // namespace cipherdesk::cli
