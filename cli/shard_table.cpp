// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/shard_table.h"

#include <algorithm>
#include <iterator>

namespace cipherdesk::cli {

namespace {

// Entries in a block at most: an insert moves no more than 16 KiB.
constexpr std::size_t kBlock = 512;

bool k_below(const ShardEntry &entry, int k)
{
    return entry.k < k;
}

}  // namespace

std::size_t ShardTable::block_of(int k) const
{
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), k,
        [](int key, const std::vector<ShardEntry> &block) { return key < block.front().k; });
    return after == blocks_.begin() ? 0 : static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

const ShardEntry *ShardTable::find(int k) const
{
    if (blocks_.empty())
        return nullptr;
    const std::vector<ShardEntry> &block = blocks_[block_of(k)];
    const auto at = std::lower_bound(block.begin(), block.end(), k, k_below);
    return at != block.end() && at->k == k ? &*at : nullptr;
}

void ShardTable::insert(const ShardEntry &entry)
{
    ++size_;
    if (blocks_.empty()) {
        blocks_.emplace_back().reserve(kBlock);
        blocks_.back().push_back(entry);
        return;
    }
    std::size_t index = block_of(entry.k);
    std::vector<ShardEntry> *block = &blocks_[index];
    if (block->size() == kBlock) {
        if (index + 1 == blocks_.size() && entry.k > block->back().k) {
            // Shards mostly come in order: a full last block stays full, a new one begins.
            blocks_.emplace_back().reserve(kBlock);
            blocks_.back().push_back(entry);
            return;
        }
        // The block's second half becomes a block of its own.
        std::vector<ShardEntry> half;
        half.reserve(kBlock);
        const auto middle = block->begin() + static_cast<std::ptrdiff_t>(kBlock / 2);
        half.assign(middle, block->end());
        block->erase(middle, block->end());
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(half));
        if (entry.k > blocks_[index].back().k)
            ++index;
        block = &blocks_[index];
    }
    block->insert(std::lower_bound(block->begin(), block->end(), entry.k, k_below), entry);
}

}  // namespace cipherdesk::cli
