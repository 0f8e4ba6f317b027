// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/search.h"

#include <QStringList>

#include <thread>
#include <vector>

namespace cipherdesk::analysis {

// Reads which part of a key space to search, seeds random generators and runs one function across
// several threads. A shard's index counts from 1, while the thread numbers handed to the work
// count from 0. A generator depends only on its two inputs, so the same pair rebuilds the same
// sequence.
std::optional<Shard> parse_shard(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    bool ok_index = false;
    bool ok_count = false;
    const int index = parts.at(0).toInt(&ok_index);
    const int count = parts.at(1).toInt(&ok_count);
    // toInt takes a sign and surrounding spaces; a shard is digits only.
    for (const QStringView part : parts) {
        for (const QChar c : part) {
            if (!c.isDigit())
                return std::nullopt;
        }
    }
    // With index at least 1 and count no lower than index, count cannot be 0, which matters
    // because Shard::holds takes a remainder by it.
    if (!ok_index || !ok_count || index < 1 || count < index || count > 1000000)
        return std::nullopt;
    return Shard{index, count};
}

std::mt19937_64 thread_random(std::uint64_t seed, unsigned thread)
{
    // splitmix64 of the pair, so that neighbouring seeds and threads start far apart.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + (thread + 1) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return std::mt19937_64(z ^ (z >> 31));
}

void run_threads(unsigned threads, const std::function<void(unsigned)> &work)
{
    std::vector<std::thread> pool;
    pool.reserve(threads > 0 ? threads - 1 : 0);
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    // The caller does thread 0's work itself, so the pool holds one thread fewer; a request for 0
    // threads still runs the work once.
    work(0);
    for (std::thread &thread : pool)
        thread.join();
}

unsigned default_threads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

}  // namespace cipherdesk::analysis
