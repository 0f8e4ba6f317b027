// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breaking the wartime Enigma I or M3 (ciphers/wartime_enigma.h) from its ciphertext alone,
// by the method known to work on a few hundred letters:
//   1. for each wheel order, every start position with rings A A A, its plugboard
//      hill-climbed by the decryption's index of coincidence on the machine's permutations
//      at each of the text's positions, laid out once; the best few hundred kept;
//   2. the plugboard of each climbed on by quadgrams;
//   3. on the best of those, the middle and right rings turned together with their start
//      positions (the wiring offset stays, only the turnover point moves), and the
//      plugboard climbed again.
// A setting given fixes its part of the search: the wheel order, the reflector, the plugs'
// letters; with a start given the rings are searched instead, with rings given the starts.

#include "analysis/language.h"
#include "analysis/plugboard_climb.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "ciphers/wartime_enigma.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace cipherdesk::analysis {

struct WartimeBreakSettings {
    wartime::Model model = wartime::Model::I;             // I or M3
    std::optional<std::array<wartime::Wheel, 3>> wheels;  // left to right
    wartime::Reflector reflector = wartime::Reflector::B;
    std::optional<std::array<int, 3>> rings;
    std::optional<std::array<int, 3>> start;
    std::optional<Plugboard> plugs;  // these pairs stay; the other letters are searched
    std::size_t keep = 500;          // positions kept from the first step
    std::size_t refine = 40;         // candidates whose rings are refined
};

// The wheel orders of a model (60 on the I, 336 on the M3), in a fixed order.
std::vector<std::array<wartime::Wheel, 3>> wheel_orders(wartime::Model model);

// The machine's permutations without plugs at each of `length` positions, 26 bytes each.
std::vector<std::uint8_t> wartime_tables(const wartime::Settings &settings, std::size_t length);

// `cipher`: the ciphertext's letters (at least 4).
SearchResult<wartime::Settings> break_wartime(const std::vector<std::uint8_t> &cipher,
                                              const WartimeBreakSettings &settings,
                                              const LanguageModel &model, const SearchRun &run);

}  // namespace cipherdesk::analysis
