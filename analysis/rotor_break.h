// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breaking the program's rotor machine (ciphers/enigma.h) from its ciphertext alone. The
// machine starts from a fresh window (or after a known count of letters), so its key is the
// three rotors (any of I to V in each place), the reflector and the plugs. The search runs in
// rounds; in each, every one of the 375 rotor and reflector choices gets one more plugboard
// climb (from an empty plugboard by the index of coincidence, letter frequencies, trigrams
// or bigrams and quadgrams, or from a few random changes to where its last climbs led).
// Each choice has its own generator, so a run's result depends on the seed alone, not on
// the threads or their timing, when it runs to its end. A wrong choice's best
// decryption is gibberish and a right one's reads as language, so the search ends once one
// choice's best scores far above every other's, or after its last round.

#include "analysis/language.h"
#include "analysis/plugboard_climb.h"
#include "analysis/search.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace cipherdesk::analysis {

struct RotorKey {
    std::array<int, 3> rotors{};  // 0 to 4: I to V, rotor 1 first
    int reflector = 0;            // 0 to 2: A to C
    Plugboard plugs = no_plugs();
};

struct RotorBreakSettings {
    std::uint64_t count_before = 0;  // letters the machine enciphered before this text
    std::optional<std::array<int, 3>> rotors;
    std::optional<int> reflector;
    int rounds = 100;  // climbs of every rotor choice at most
};

template <typename Key> struct SearchResult {
    Key key{};
    QString plaintext;  // the decryption's letters
    std::int64_t score = 0;
    std::uint64_t trials = 0;
    double seconds = 0;
    bool complete = false;  // false when stopped by the time or the flag
    bool found = false;     // false when the shard held no keys or nothing was tried
    // The language the plaintext was scored against: the one given, or with the choice left
    // to the text, the one it reads as (set by the caller that chose the tables).
    Language language = Language::English;
};

// The machine's permutations without plugs at each of `length` positions from a fresh
// machine moved on by count_before letters, laid out by the program's own engine.
std::vector<std::uint8_t> rotor_tables(const std::array<int, 3> &rotors, int reflector,
                                       std::uint64_t count_before, std::size_t length);

// `cipher`: the ciphertext's letters (at least 4).
SearchResult<RotorKey> break_rotor_machine(const std::vector<std::uint8_t> &cipher,
                                           const RotorBreakSettings &settings,
                                           const LanguageModel &model, const SearchRun &run);
// By the language given, or with the choice left to the text: each choice's climbs take
// each language's tables in turn (English first) until its best decryption reads as a
// language, and then that language's; the choices and the result are compared by every
// language's tables at once (mixed_language_model).
SearchResult<RotorKey> break_rotor_machine(const std::vector<std::uint8_t> &cipher,
                                           const RotorBreakSettings &settings,
                                           const LanguageChoice &language, const SearchRun &run);

}  // namespace cipherdesk::analysis
