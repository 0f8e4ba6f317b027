// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breaking the wartime Enigma I, M3 or M4 (ciphers/wartime_enigma.h) from its ciphertext alone.
// Only the wheels' offsets (window letter minus ring) decide the wiring a letter meets; the
// rings decide when the next wheel steps, which matters about once in 26 letters for the
// middle wheel and rarely for the left one. So the search runs in passes, each trying a few
// right rings (a right ring k off moves the middle wheel k letters early or late, and so
// garbles k letters in 26):
//   1. for each wheel order, every offset of the three wheels with the pass's right rings
//      and the middle ring that keeps the left wheel still, the plugboard hill-climbed by
//      the index of coincidence and, for the best quarter by it, by the letters'
//      log-probabilities, scored incrementally on the machine's permutations at each of
//      the text's positions (composed from the wirings); the best by the letters kept;
//   2. the plugboard of each climbed on by quadgrams, and climbed afresh by bigrams then
//      quadgrams, the better kept;
//   3. on the best of those, the middle and right rings searched exactly (their offsets
//      kept, or the left and middle ones less one for a key whose left wheel moved early in
//      the text), and the plugboard improved by random changes climbed again, and from
//      fresh starts.
// Each pass halves the greatest distance from any right ring to one tried; the passes go on
// until a plaintext reads as the language or the time is up.
// A setting given fixes its part of the search: the wheel order, the reflector, the plugs'
// letters; with a start or rings given, the offsets searched fix the rest exactly.
// On the M4 the Greek wheel never steps: with the thin reflector it is one fixed reflector
// for each of its 26 offsets, so the search runs over those as over more wheel orders.

#include "analysis/language.h"
#include "analysis/plugboard_climb.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "ciphers/wartime_enigma.h"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace cipherdesk::analysis {

struct WartimeBreakSettings {
    wartime::Model model = wartime::Model::I;             // I, M3 or M4
    std::optional<std::array<wartime::Wheel, 3>> wheels;  // left to right, the Greek wheel aside
    wartime::Reflector reflector = wartime::Reflector::B;
    // M4 only: the Greek wheel (none: Beta and Gamma), both thin reflectors when none was
    // given, and the Greek wheel's ring and start (both given fix its offset).
    std::optional<wartime::Wheel> greek;
    bool every_reflector = false;
    std::optional<int> greek_ring;
    std::optional<int> greek_start;
    std::optional<std::array<int, 3>> rings;
    std::optional<std::array<int, 3>> start;
    std::optional<Plugboard> plugs;  // these pairs stay; the other letters are searched
    int phases = 3;                  // right rings tried in each pass (rings unknown)
    std::size_t keep = 20000;        // spots kept from each pass's first step, at most
    std::size_t refine = 100;        // candidates whose rings are refined
    int restarts = 2;                // fresh plugboard climbs on each refined candidate
    int climbs = 0;                  // plugboard climbs a spot of the first step (0: by size)
};

// The plugboard climbs the first step makes at each spot: one from no plugs (or the plugs
// given), and in a search small enough to afford it (fewer than 4 million spots a pass, the
// whole search counted, not a shard) another from a random start, the better by the index
// of coincidence kept. A single climb misses the plugboard at the true spot of some
// messages: the 1942 U-264 message's climb from no plugs there ranks below most random
// spots, one from a random start often at the top. More climbs lift wrong spots too,
// crowding the later steps: one more is enough.
int first_step_climbs(const WartimeBreakSettings &settings);

// The wheel orders of a model (60 on the I, 336 on the M3 and M4), in a fixed order.
std::vector<std::array<wartime::Wheel, 3>> wheel_orders(wartime::Model model);

// What turns the signal back before the three rotors: the reflector, and on the M4 the Greek
// wheel at an offset (window letter less ring) on both sides of its thin reflector.
struct Turnaround {
    wartime::Reflector reflector = wartime::Reflector::B;
    wartime::Wheel greek = wartime::Wheel::Beta;  // M4 only
    int greek_offset = 0;                         // M4 only
};

// One machine of a search: a wheel order and its turnaround.
struct WheelSet {
    std::array<wartime::Wheel, 3> wheels{};  // left to right
    Turnaround turnaround;
};

// What a search leaves open of the machine.
struct WheelChoice {
    wartime::Model model = wartime::Model::I;
    std::optional<std::array<wartime::Wheel, 3>> wheels;
    wartime::Reflector reflector = wartime::Reflector::B;
    bool every_reflector = false;         // M4: thin B and thin C
    std::optional<wartime::Wheel> greek;  // M4: none, Beta and Gamma
    std::optional<int> greek_offset;      // M4: none, all 26
};

// The machines a choice leaves, reflector outermost, then the Greek wheel, its offset and the
// wheel order (so the M4's 104 turnarounds times 336 orders): a search's natural units.
std::vector<WheelSet> wheel_sets(const WheelChoice &choice);

// The turnaround as one reflector: 26 letters, each its partner.
std::array<std::uint8_t, 26> turnaround_wiring(wartime::Model model, const Turnaround &turnaround);
// A key's turnaround (on the M4 its Greek wheel's offset from its ring and start).
Turnaround turnaround_of(const wartime::Settings &settings);

// A wheel's notches as bits (bit n: it turns its left neighbour on leaving window letter n).
using wartime::notch_mask;

// The machine's permutations without plugs at each of `length` positions, 26 bytes each.
std::vector<std::uint8_t> wartime_tables(const wartime::Settings &settings, std::size_t length);

// A place the first step tries: a wheel order, the wheels' offsets (window letter less ring,
// left to right) and a right ring; the middle ring keeps the left wheel still.
struct FirstStepSpot {
    std::array<wartime::Wheel, 3> wheels{};
    std::array<int, 3> offsets{};
    int right_ring = 0;
};

// The right rings of the first pass with `phases` right rings a pass.
std::vector<int> first_pass_rings(int phases);

// The first step's scores of a spot, for measuring how well it ranks: its plugboard's by the
// index of coincidence (a pass climbs on only its best spots by it), then by the letters'
// log-probabilities (which rank those).
struct FirstStepScores {
    std::int64_t coincidence = 0;
    std::int64_t letters = INT64_MIN;  // INT64_MIN: not climbed
};
FirstStepScores first_step_scores(const std::vector<std::uint8_t> &cipher,
                                  const FirstStepSpot &spot, wartime::Reflector reflector,
                                  const LanguageModel &model);
// The same climbs on the key's own permutations (its rings and every wheel's movement): what
// the first step would score if its spots knew the middle and right rings. `climbs` and
// `seed` as the first step's (first_step_climbs; the random starts' seed).
FirstStepScores first_step_scores_of_key(const std::vector<std::uint8_t> &cipher,
                                         const wartime::Settings &key, const LanguageModel &model,
                                         int climbs = 1, std::uint64_t seed = 0);

// Whether a plaintext reads as the language, so that no more passes are needed: its
// quadgrams' mean base-10 log-probability -6.0 or more (German text about -5.0, the best
// plugboard of a wrong key about -6.7) under `model`, or, for every language's tables at
// once, under those of the language it reads as.
bool reads_as_language(const std::vector<std::uint8_t> &letters, const LanguageModel &model);

// `cipher`: the ciphertext's letters (at least 4).
SearchResult<wartime::Settings> break_wartime(const std::vector<std::uint8_t> &cipher,
                                              const WartimeBreakSettings &settings,
                                              const LanguageModel &model, const SearchRun &run);

}  // namespace cipherdesk::analysis
