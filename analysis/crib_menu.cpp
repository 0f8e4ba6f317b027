// SPDX-License-Identifier: GPL-3.0-or-later
// The crib's places and its menu: the letters joined by the crib's edges, its loops and the
// bombe's test letter.
#include "analysis/crib.h"
#include "analysis/crib_internal.h"

#include <queue>

#include <algorithm>

namespace cipherdesk::analysis {

namespace crib_detail {

// Each edge is filed under both its letters with the same index, so a search can cross it either
// way and still know it as one edge. Two letters paired twice in the crib keep two separate links,
// which matters because such a pair is itself a loop.
std::array<std::vector<Link>, kAlphabet> links_of(const std::vector<MenuEdge> &edges)
{
    std::array<std::vector<Link>, kAlphabet> links;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        links[edges[e].plain].push_back({static_cast<int>(e), edges[e].cipher});
        links[edges[e].cipher].push_back({static_cast<int>(e), edges[e].plain});
    }
    return links;
}

}  // namespace crib_detail

namespace {

using crib_detail::kAlphabet;
using crib_detail::Link;
using crib_detail::links_of;

// The tree path from `letter` up to its part's root, as (letter, edge to parent) pairs.
std::vector<std::pair<std::uint8_t, int>>
path_to_root(std::uint8_t letter, const std::array<int, kAlphabet> &parent_edge,
             const std::array<std::uint8_t, kAlphabet> &parent)
{
    // Every pair holds a letter and the edge that leads on towards the root; the root comes last
    // with edge -1, so the result is never empty.
    std::vector<std::pair<std::uint8_t, int>> path;
    for (std::uint8_t at = letter;; at = parent[at]) {
        path.emplace_back(at, parent_edge[at]);
        if (parent_edge[at] < 0)
            break;
    }
    return path;
}

// The loop that edge `closing` (a < b in the tree's order) closes: up from a to the common
// ancestor, down to b, and back to a by the edge.
MenuLoop loop_of(const Menu &menu, int closing, const std::array<int, kAlphabet> &parent_edge,
                 const std::array<std::uint8_t, kAlphabet> &parent)
{
    const MenuEdge &edge = menu.edges[static_cast<std::size_t>(closing)];
    const auto up = path_to_root(edge.plain, parent_edge, parent);
    const auto down = path_to_root(edge.cipher, parent_edge, parent);
    std::size_t i = up.size();
    std::size_t j = down.size();
    // Both ends lie in one part, so both paths finish at the same root. Comparing from that end
    // strips the shared tail, and when it stops `i` indexes the deepest shared letter in `up`.
    // With up = a, c, r and down = b, r only r matches, leaving i = 2 and j = 1.
    while (i > 0 && j > 0 && up[i - 1].first == down[j - 1].first) {
        --i;
        --j;
    }
    MenuLoop loop;
    for (std::size_t k = 0; k < i; ++k) {
        loop.letters.push_back(up[k].first);
        loop.edges.push_back(up[k].second);
    }
    loop.letters.push_back(up[i].first);  // the common ancestor
    // Going down, the edge comes before its letter, because each pair stores the edge to the
    // parent just left. In the example above the letters become a, c, r, b, a with four edges
    // between them, always one letter more than edges.
    for (std::size_t k = j; k-- > 0;) {
        loop.edges.push_back(down[k].second);
        loop.letters.push_back(down[k].first);
    }
    loop.edges.push_back(closing);
    loop.letters.push_back(edge.plain);
    return loop;
}

// One connected part of the menu. The letters stand in the order the search reached them, and the
// edges are counted only after all parts are known.
struct PartInfo {
    std::vector<std::uint8_t> letters;
    int edges = 0;
};

// Spanning trees of each part by breadth-first search; the edges left over close loops.
void find_loops(Menu &menu, std::vector<PartInfo> &parts)
{
    const auto links = links_of(menu.edges);
    std::array<int, kAlphabet> parent_edge{};
    std::array<std::uint8_t, kAlphabet> parent{};
    std::array<int, kAlphabet> part_of{};
    // -1 marks a letter not yet reached, so this array serves both as the visited set and as the
    // part's index.
    part_of.fill(-1);
    std::vector<bool> tree(menu.edges.size(), false);
    for (const std::uint8_t root : menu.letters) {
        if (part_of[root] >= 0)
            continue;
        const int part = static_cast<int>(parts.size());
        parts.push_back({});
        part_of[root] = part;
        parent_edge[root] = -1;
        std::queue<std::uint8_t> queue;
        queue.push(root);
        for (; !queue.empty(); queue.pop()) {
            const std::uint8_t at = queue.front();
            parts.back().letters.push_back(at);
            for (const Link &link : links[at]) {
                // This skips the edge back to the parent, but also any second edge to a letter
                // already reached. Such edges never enter `tree`, and so close a loop later.
                if (part_of[link.other] >= 0)
                    continue;
                part_of[link.other] = part;
                parent_edge[link.other] = link.edge;
                parent[link.other] = at;
                tree[static_cast<std::size_t>(link.edge)] = true;
                queue.push(link.other);
            }
        }
    }
    // This waits until every tree is finished, since a loop is traced through the parents of both
    // its ends. Both ends of an edge share a part, so looking up the plain letter is enough to
    // count it.
    for (std::size_t e = 0; e < menu.edges.size(); ++e) {
        ++parts[static_cast<std::size_t>(part_of[menu.edges[e].plain])].edges;
        if (!tree[e])
            menu.loops.push_back(loop_of(menu, static_cast<int>(e), parent_edge, parent));
    }
}

// The shortest loop from `letter` back to it: the first edge, then the shortest way home
// that does not use it (breadth first). Its edges in walk order; empty without a loop.
std::vector<int> shortest_loop(std::uint8_t letter,
                               const std::array<std::vector<Link>, kAlphabet> &links)
{
    std::vector<int> best;
    for (const Link &first : links[letter]) {
        std::array<int, kAlphabet> via{};
        std::array<std::uint8_t, kAlphabet> from{};
        // -2 means not reached. `letter` itself is left so on purpose: reaching it again is what
        // shows that a loop exists.
        via.fill(-2);
        via[first.other] = first.edge;
        std::queue<std::uint8_t> queue;
        queue.push(first.other);
        for (; !queue.empty() && via[letter] == -2; queue.pop()) {
            for (const Link &link : links[queue.front()]) {
                // The ban is on the edge's index, not on its letters, so a second edge between the
                // same two letters still gives a loop of two.
                if (link.edge == first.edge || via[link.other] != -2)
                    continue;
                via[link.other] = link.edge;
                from[link.other] = queue.front();
                queue.push(link.other);
            }
        }
        if (via[letter] == -2)
            continue;
        std::vector<int> back;  // from the letter back to first.other, reversed below
        // With edges 0 (A-B), 1 (B-C) and 2 (C-A), starting at A over edge 0, the walk back from A
        // to B collects 2, 1; reversed behind the first edge this gives 0, 1, 2.
        for (std::uint8_t at = letter; at != first.other; at = from[at])
            back.push_back(via[at]);
        std::vector<int> loop{first.edge};
        loop.insert(loop.end(), back.rbegin(), back.rend());
        // On equal lengths the loop found first stays, so the result follows the order of the
        // crib's edges.
        if (best.empty() || loop.size() < best.size())
            best = std::move(loop);
    }
    return best;
}

}  // namespace

// ---- Places and menus ------------------------------------------------------------------

std::vector<int> excluded_positions(const std::vector<std::uint8_t> &crib,
                                    const std::vector<std::uint8_t> &cipher)
{
    // An Enigma never enciphers a letter as itself, so one letter equal to the cipher letter above
    // it rules the place out.
    std::vector<int> out;
    if (crib.empty() || crib.size() > cipher.size())
        return out;
    for (std::size_t p = 0; p + crib.size() <= cipher.size(); ++p) {
        for (std::size_t i = 0; i < crib.size(); ++i) {
            if (crib[i] == cipher[p + i]) {
                out.push_back(static_cast<int>(p));
                // Stopping at the first clash lists each place once. The list is therefore
                // strictly ascending, which the binary search in possible_positions relies on.
                break;
            }
        }
    }
    return out;
}

std::vector<int> possible_positions(const std::vector<std::uint8_t> &crib,
                                    const std::vector<std::uint8_t> &cipher)
{
    std::vector<int> out;
    // Without this test an empty crib, for which nothing is excluded, would be reported as fitting
    // at every place.
    if (crib.empty() || crib.size() > cipher.size())
        return out;
    const std::vector<int> excluded = excluded_positions(crib, cipher);
    for (int p = 0; p + static_cast<int>(crib.size()) <= static_cast<int>(cipher.size()); ++p) {
        if (!std::binary_search(excluded.begin(), excluded.end(), p))
            out.push_back(p);
    }
    return out;
}

// The crib must fit at `position`, and letters must be 0 to 25, as they index tables and shift
// bits; neither is checked here. Edges are added in crib order, so an edge's index is also its
// crib offset.
Menu build_menu(const std::vector<std::uint8_t> &crib, const std::vector<std::uint8_t> &cipher,
                int position)
{
    Menu menu;
    menu.position = position;
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < crib.size(); ++i) {
        const std::uint8_t c = cipher[static_cast<std::size_t>(position) + i];
        menu.edges.push_back({position + static_cast<int>(i), static_cast<int>(i), crib[i], c});
        seen |= (1U << crib[i]) | (1U << c);
    }
    // Reading the bits upwards gives each letter once in ascending order, which also fixes the
    // roots and the order of the parts.
    for (std::uint8_t letter = 0; letter < kAlphabet; ++letter) {
        if ((seen >> letter) & 1U)
            menu.letters.push_back(letter);
    }
    std::vector<PartInfo> parts;
    find_loops(menu, parts);
    menu.parts = static_cast<int>(parts.size());
    menu.loop_count = static_cast<int>(menu.loops.size());
    // The part with the most loops (edges - letters + 1), then the most edges.
    auto rank = [](const PartInfo &p) {
        // The + 1 is left out because it is the same for every part. Five letters with six edges
        // rank 1 (two loops), while a tree of four letters with three edges ranks -1. On a full
        // tie max_element keeps the earlier part.
        return std::pair{p.edges - static_cast<int>(p.letters.size()), p.edges};
    };
    const auto best =
        std::max_element(parts.begin(), parts.end(),
                         [&](const PartInfo &a, const PartInfo &b) { return rank(a) < rank(b); });
    // Only an empty crib leaves no parts; the menu then keeps its default centre.
    if (best == parts.end())
        return menu;
    const auto links = links_of(menu.edges);
    std::size_t best_length = 0;
    for (const std::uint8_t letter : best->letters) {
        std::vector<int> loop = shortest_loop(letter, links);
        // A loop uses no edge twice, so edges + 1 is longer than any real one and puts letters
        // without a loop last. If the part has no loops, all its letters tie here and the number
        // of links decides.
        const std::size_t length = loop.empty() ? menu.edges.size() + 1 : loop.size();
        const bool first = letter == best->letters.front();
        // The first letter is taken unconditionally, so the tests after it never compare with an
        // unset centre. Then the shorter loop wins, then more links, then the lower letter; the
        // last rule makes the choice independent of search order.
        if (first || length < best_length ||
            (length == best_length &&
             (links[letter].size() > links[menu.centre].size() ||
              (links[letter].size() == links[menu.centre].size() && letter < menu.centre)))) {
            menu.centre = letter;
            menu.centre_loop = std::move(loop);
            best_length = length;
        }
    }
    menu.part = best->letters;
    // The letters came in breadth-first order, and are sorted only now because the loop above
    // still takes its first letter from the unsorted list.
    std::sort(menu.part.begin(), menu.part.end());
    return menu;
}

}  // namespace cipherdesk::analysis
