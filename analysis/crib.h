// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crib attack on the wartime Enigma I, M3 or M4 (ciphers/wartime_enigma.h): a few words of
// the plaintext guessed at a place in the ciphertext.
//   1. The places where the crib cannot stand: the machine never enciphers a letter to
//      itself, so a crib letter equal to the ciphertext's letter below it rules the place
//      out.
//   2. The menu: the letters of crib and ciphertext as nodes, each crib position an edge
//      joining its plain and cipher letters; its loops are what make the test strong.
//   3. The bombe: for each wheel order (on the M4 also each Greek wheel and its 26 offsets,
//      which with the thin reflector make one fixed reflector), every position of the three
//      wheels (rings A A A,
//      so a position is the wheels' wiring offsets), and each way the wheels may move
//      inside the crib (below), the 26 plugs of the menu's centre letter assumed in turn:
//      each must come back to itself around the centre's shortest loop, and is then
//      followed through the menu (each edge is the machine's unplugged permutation there)
//      with the rule that a plug joins two letters both ways. A hypothesis that contradicts
//      itself falls; one that holds is a stop, with the plugs it implies.
//   4. Each stop kept, best first by a quick score of the whole text with the plugs found,
//      is completed: the right and middle rings turned together with their start
//      positions (the offsets stay, the turnover points move) so that the wheels move
//      where the stop says, the other plugs hill-climbed on the whole text by
//      quadgrams, the rings chosen by the whole text's score, and the crib checked
//      against the key found.
// The wheels' movement inside the crib is hypothesised, as the rings that decide it are
// unknown, and derived from the right wheel's notches: it moves the middle wheel every 26
// letters, or every 13 for VI, VII and VIII (two notches, Z and M), so one hypothesis for
// each place of the first such step in that period (or none inside a shorter crib), however
// many follow under a long crib; and one for the double step (the middle wheel and the left
// one stepping a letter after one of those steps, or after the crib's first letter) at each
// crib letter. The middle wheel reaches its own notch once at most under any crib, so that is
// every movement there is: a 20-letter crib has 39 hypotheses under a one-notch right wheel
// and 32 under a two-notch one. The quick score extends the stop's middle steps, 13 or 26
// letters apart, over the whole text; the completion (step 4) keeps the rings under which
// the machine's own stepping (wartime::stepped) makes exactly the stop's movement, and
// finds outside the crib where the left wheel moves by the whole text's score.

#include "analysis/language.h"
#include "analysis/plugboard_climb.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "ciphers/wartime_enigma.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace cipherdesk::analysis {

// Letters are 0 (A) to 25 (Z); positions count the ciphertext's letters from 0.

// The places (0-based, in order) where the crib would put some letter over itself, out of
// the places where it fits (0 to cipher - crib); none when the crib is longer.
std::vector<int> excluded_positions(const std::vector<std::uint8_t> &crib,
                                    const std::vector<std::uint8_t> &cipher);
// The places where the crib fits and is not excluded, in order.
std::vector<int> possible_positions(const std::vector<std::uint8_t> &crib,
                                    const std::vector<std::uint8_t> &cipher);

// One crib letter over its ciphertext letter.
struct MenuEdge {
    int position = 0;         // in the ciphertext, from 0
    int offset = 0;           // in the crib, from 0
    std::uint8_t plain = 0;   // the crib's letter
    std::uint8_t cipher = 0;  // the ciphertext's letter below it
};

// A loop of the menu: edges leading from a letter back to itself.
struct MenuLoop {
    std::vector<int> edges;             // indices into Menu::edges, in order around the loop
    std::vector<std::uint8_t> letters;  // the letters met, the first one again at the end
};

struct Menu {
    int position = 0;                   // the crib's place in the ciphertext
    std::vector<std::uint8_t> letters;  // the nodes, in alphabetical order
    std::vector<MenuEdge> edges;        // one per crib letter, in crib order
    // One loop for each edge that closes one (a cycle basis, found from a spanning tree of
    // each connected part): loop_count = edges - letters + parts.
    std::vector<MenuLoop> loops;
    int loop_count = 0;
    int parts = 0;  // connected parts
    // The bombe's test letter: in the part with the most loops (then the most edges), the
    // letter on the shortest loop (then with the most edges, then first in the alphabet).
    std::uint8_t centre = 0;
    std::vector<std::uint8_t> part;  // the letters connected to the centre, in order
    // The shortest loop from the centre back to it, its edges in order (empty without one):
    // a plug of the centre must come back to itself around it, which rules out most of the
    // 26 before any is followed through the whole menu.
    std::vector<int> centre_loop;
};

// The menu of the crib at `position` (0 <= position <= cipher - crib; the crib not empty).
Menu build_menu(const std::vector<std::uint8_t> &crib, const std::vector<std::uint8_t> &cipher,
                int position);

struct CribSettings {
    wartime::Model model = wartime::Model::I;             // I, M3 or M4
    std::optional<std::array<wartime::Wheel, 3>> wheels;  // left to right; none: every order
    wartime::Reflector reflector = wartime::Reflector::B;
    bool every_reflector = false;         // M4: thin B and thin C
    std::optional<wartime::Wheel> greek;  // M4: none, Beta and Gamma
    std::optional<int> position;          // the crib's place (from 0); none: every possible place
    std::size_t keep = 2000;              // stops kept, the best by the quick score
    std::size_t complete = 100;           // of those, the best completed into keys
};

// A completed stop: the whole key, its plaintext and score.
struct CompletedKey {
    wartime::Settings key;
    QString plaintext;        // the whole text's letters deciphered
    std::int64_t score = 0;   // its quadgrams, in thousandths
    bool crib_holds = false;  // the key enciphers the crib to the ciphertext below it
};

// A bombe stop.
struct BombeStop {
    std::array<wartime::Wheel, 3> wheels{};
    wartime::Reflector reflector = wartime::Reflector::B;
    wartime::Wheel greek = wartime::Wheel::Beta;  // M4: the Greek wheel
    int greek_offset = 0;                         // M4: its offset (ring A: its window)
    int position = 0;                             // the crib's place
    // The wheels' offsets (window letter minus ring) at the crib's first letter, left to
    // right: the bombe's position with rings A A A.
    std::array<int, 3> core{};
    // The crib offset (1 to crib - 1) of the right wheel's first step of the middle one, which
    // then recurs every 26 letters (13 when the right wheel is VI, VII or VIII); with a
    // double step, the one that took the middle wheel to its notch (1 when that was at the
    // crib's first letter); -1: none inside the crib.
    int middle_step = -1;
    // The crib offset at which the left wheel stepped with the middle one (the middle
    // wheel's double step, one letter after its step by the right wheel), or -1: not inside
    // the crib.
    int left_step = -1;
    std::uint8_t centre = 0;      // the menu's centre letter
    std::uint8_t hypothesis = 0;  // the plug assumed for it (itself: unplugged)
    // The plugs the hypothesis implies: partners[n] for each letter n in `known` (bit n).
    Plugboard partners{};
    std::uint32_t known = 0;
    std::int64_t quick_score = 0;           // the whole text's quadgrams with those plugs only
    std::optional<CompletedKey> completed;  // for the stops completed
};

struct CribResult {
    // The best completed key (key, plaintext, score, trials, seconds, complete, found).
    SearchResult<wartime::Settings> best;
    std::vector<int> excluded;         // as excluded_positions
    std::vector<int> positions;        // the places tried
    std::vector<Menu> menus;           // one per place tried, in the same order
    std::vector<BombeStop> stops;      // the kept stops, best quick score first
    std::uint64_t stop_count = 0;      // every stop found, kept or not
    std::uint64_t position_tests = 0;  // wheel order x position x wheel movement x place
};

// The bombe alone (steps 1 to 3 and the quick score): stops without completion.
// `cipher`: the ciphertext's letters; `crib` not empty and not longer.
CribResult run_bombe(const std::vector<std::uint8_t> &cipher, const std::vector<std::uint8_t> &crib,
                     const CribSettings &settings, const LanguageModel &model,
                     const SearchRun &run);

// Step 4 for one stop; `random` drives the plugboard's climb.
CompletedKey complete_stop(const std::vector<std::uint8_t> &cipher,
                           const std::vector<std::uint8_t> &crib, const BombeStop &stop,
                           wartime::Model model, const LanguageModel &language,
                           std::mt19937_64 &random, std::uint64_t &trials);

// The whole attack: the bombe, then the best `complete` stops completed; `best` is the
// highest-scoring completed key whose crib holds (or, failing that, the highest-scoring).
CribResult break_crib(const std::vector<std::uint8_t> &cipher,
                      const std::vector<std::uint8_t> &crib, const CribSettings &settings,
                      const LanguageModel &language, const SearchRun &run);

}  // namespace cipherdesk::analysis
