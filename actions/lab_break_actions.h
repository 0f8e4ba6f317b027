// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Lab's Break Enigma tab's actions: its boxes of known settings read into a search's
// settings (an empty box is a part searched), the search run, and what it found (or has
// found so far) in the words the tab shows.

#include "actions/break_actions.h"
#include "actions/crib_actions.h"
#include "actions/messages.h"
#include "analysis/crib.h"
#include "analysis/language.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "analysis/wartime_break.h"
#include "ciphers/wartime_enigma.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace cipherdesk::actions {

// The machine to break: this program's rotor machine, or a wartime model.
enum class BreakMachine { Ours, EnigmaI, M3, M4 };

// The known settings as the boxes hold them; an empty one is searched. Our machine reads
// `rotors` (rotor 1 first), `reflector` and `count_before`; the wartime models read
// `rotors` (left to right; on the M4 the Greek wheel first), `reflector` (B when empty; on the
// M4 both thin reflectors are searched then), `rings`, `start` and `plugs`.
struct BreakFields {
    BreakMachine machine = BreakMachine::Ours;
    QString rotors;
    QString reflector;
    QString count_before;
    QString rings;
    QString start;
    QString plugs;
};

using BreakSettings = std::variant<analysis::RotorBreakSettings, analysis::WartimeBreakSettings>;

// The search's settings, or "ERROR: " and the box and entry that are wrong.
Result<BreakSettings, Message> read_break_fields(const BreakFields &fields);

// What a search found: the plaintext laid out as the ciphertext, and the key.
struct BreakFound {
    QString plaintext;
    QString key_options;  // as `cipherdesk-cli enigma` takes it
    std::optional<analysis::RotorKey> rotor_key;
    std::optional<wartime::Settings> wartime_key;
    std::uint64_t count_before = 0;
    std::int64_t score = 0;  // thousandths of the quadgram score
    std::uint64_t trials = 0;
    double seconds = 0;
    bool complete = false;  // false when stopped by the time or the flag
    analysis::Language language = analysis::Language::English;  // given, or chosen
};

// Runs the search on the calling thread (and `run.threads - 1` more); a message for a text
// it cannot work on, or when it was stopped before any key was tried.
Result<BreakFound, Message> run_break(const QString &text, const BreakSettings &settings,
                                      analysis::LanguageChoice language,
                                      const analysis::SearchRun &run);

// The Break Enigma and Crib tabs' languages as their lists show them, the automatic choice
// first.
struct LanguageEntry {
    QString text;
    analysis::LanguageChoice language;
};
const std::vector<LanguageEntry> &language_entries();

// " Language: English (en), chosen from the text." for a search's end: the language scored
// against, and whether the text chose it.
QString language_sentence(analysis::Language language, const analysis::LanguageChoice &choice);

// The best key so far of a progress report in run_break's words; empty before one.
QString progress_key_options(const analysis::SearchProgress &progress);

// A score as the tab shows it: the sum of the quadgrams' base-10 logarithms.
inline double shown_score(std::int64_t score)
{
    return static_cast<double>(score) / 1000.0;
}

// Trials a second so far (0 before the first second's fraction has passed).
double trial_rate(const analysis::SearchProgress &progress);

// The time left, in seconds: from the share searched, or the time limit if that is sooner.
double seconds_left(const analysis::SearchProgress &progress, double limit);

// The settings of our machine's key for its window: "IV II IV", "C", "AK BZ".
struct RotorKeyTexts {
    QString rotors;
    QString reflector;
    QString plugs;
};
RotorKeyTexts rotor_key_texts(const analysis::RotorKey &key);

// ---------------------------------------------------------------------------------------
// The Crib tab

// The crib laid under the ciphertext: both as letters, the places (from 0) where the crib
// cannot stand, and at the place shown, the crib's letters (from 0) over themselves and
// the menu (when the crib fits there).
struct CribView {
    std::vector<std::uint8_t> cipher;
    std::vector<std::uint8_t> crib;
    std::vector<int> excluded;
    int last_place = 0;  // the last place (from 0) where the crib fits; -1 when it does not
    int place = 0;       // the place shown, within 0 to last_place
    std::vector<int> clashes;
    std::optional<analysis::Menu> menu;
};

// A text's letters A to Z (either case) as 0 to 25, whatever else it holds.
std::vector<std::uint8_t> letters_of_text(const QString &text);

// The view of `crib` under the letters `cipher` at `place` (brought within range).
CribView view_crib(std::vector<std::uint8_t> cipher, std::vector<std::uint8_t> crib, int place);

// The places where the crib cannot stand, from 1, as a sentence.
QString excluded_text(const CribView &view);

// The menu in words: its edges (letter, letter, at the crib's letter N), loops and centre.
QString menu_text(const analysis::Menu &menu);

// The crib attack's settings from the wartime boxes: the model, the wheel order (empty:
// every order) and the reflector (empty: B).
Result<analysis::CribSettings, Message> read_crib_fields(const BreakFields &fields);

// The stops that were checked (completed into a whole key), best score first.
std::vector<analysis::BombeStop> checked_stops(const analysis::CribResult &result);

// One line for a checked stop in the Lab's list: where the crib stood, the bombe's
// position, the key found, its score and whether the crib holds with it.
QString stop_text(const analysis::BombeStop &stop);

}  // namespace cipherdesk::actions
