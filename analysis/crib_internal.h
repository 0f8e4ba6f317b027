// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the crib attack's three parts share: the menu's links, the bombe's stage for the
// completion to follow, and the wheels' movement that a stop reports.

#include "analysis/crib.h"
#include "analysis/wartime_break.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cipherdesk::analysis::crib_detail {

constexpr int kAlphabet = 26;

inline int wrap(int value)
{
    return ((value % kAlphabet) + kAlphabet) % kAlphabet;
}

// One end of a menu edge, seen from the other letter.
struct Link {
    int edge = 0;
    std::uint8_t other = 0;
};

// Each letter's edges, both ways.
std::array<std::vector<Link>, kAlphabet> links_of(const std::vector<MenuEdge> &edges);

// The machines searched (wheel orders, and on the M4 turnarounds): those the settings leave,
// this shard's.
std::vector<WheelSet> searched_orders(const CribSettings &settings, const Shard &shard);

// One hypothesis of the wheels' movement under a crib: as a stop reports it, and how far the
// middle and left wheels have moved since the crib's first letter at each crib offset.
struct Movement {
    int middle_step = -1;
    int left_step = -1;
    std::vector<std::uint8_t> middle;
    std::vector<std::uint8_t> left;
};

// Every movement the bombe tries under a crib of `length` letters when the right wheel moves
// the middle one every `period` letters (26, or 13 for VI, VII and VIII).
std::vector<Movement> movements(int length, int period);

// The left and middle wheels' offsets `o` letters after the crib's first letter, as the stop
// has them.
std::pair<int, int> wheels_at(const BombeStop &stop, int length, int o);

// Steps 1 to 3 on `board`: the places and menus into `result`, the kept stops best first.
void bombe_stage(const std::vector<std::uint8_t> &cipher, const std::vector<std::uint8_t> &crib,
                 const CribSettings &settings, const LanguageModel &language, const SearchRun &run,
                 SearchBoard<wartime::Settings> &board, CribResult &result);

}  // namespace cipherdesk::analysis::crib_detail
