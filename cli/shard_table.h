// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What enigma merge keeps of each shard it has seen, by K. A search may have as many
// shards as its natural units (near a million on the M4), so the table is compact: sorted
// blocks of plain entries, about 40 bytes a shard where a std::map node would take 96,
// and no block is ever copied whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cipherdesk::cli {

// Half of a SHA-256 of a shard's answer: two lines of one shard must agree on it.
using Fingerprint = std::array<unsigned char, 16>;

struct ShardEntry {
    int k = 0;
    int source = 0;          // the index of the file it was read from
    std::uint64_t line = 0;  // its line there, from 1
    Fingerprint answer{};
};

class ShardTable {
public:
    // The entry of shard `k`, or null; valid until the next insert.
    const ShardEntry *find(int k) const;
    // Adds an entry whose K is not in the table yet.
    void insert(const ShardEntry &entry);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Calls `each` with every K, in increasing order.
    template <class Each> void for_each_k(Each &&each) const
    {
        for (const std::vector<ShardEntry> &block : blocks_)
            for (const ShardEntry &entry : block)
                each(entry.k);
    }

private:
    // The block where `k` is or would go: the last one whose first K is at most `k`, or
    // the first one.
    std::size_t block_of(int k) const;

    std::vector<std::vector<ShardEntry>> blocks_;  // each sorted, in order of their Ks
    std::size_t size_ = 0;
};

}  // namespace cipherdesk::cli
