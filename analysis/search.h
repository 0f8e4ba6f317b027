// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every key search shares: its run settings (threads, seed, time, a shard of the key
// space, a stop flag, a progress callback), the board where the threads post their trials
// and best candidates, and the thread pool. A search's work is split into units (for
// example wheel orders) dealt to the threads in a fixed way, each thread with its own
// random generator seeded from the run's seed and its index, so the same seed and thread
// count give the same result when the search runs to its end.

#include <QString>
#include <QStringView>

#include <any>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <utility>

namespace cipherdesk::analysis {

// The K-th (1 to N) of N disjoint parts of a key space: the units whose index is K-1 mod N.
struct Shard {
    int index = 1;
    int count = 1;
    bool holds(std::size_t unit) const
    {
        return static_cast<int>(unit % static_cast<std::size_t>(count)) == index - 1;
    }
};
// "K/N" with 1 <= K <= N <= 1000000, or nothing.
std::optional<Shard> parse_shard(QStringView text);

struct SearchProgress {
    double share = 0;  // of the search's units finished, 0 to 1
    std::uint64_t trials = 0;
    double seconds = 0;
    std::int64_t best_score = 0;
    QString best_plaintext;  // empty until a candidate is found
    std::any best_key;       // the search's key type; empty until a candidate is found
};

struct SearchRun {
    unsigned threads = 1;  // at least 1
    std::uint64_t seed = 1;
    double seconds = 60;  // the search stops with its best so far after this long
    Shard shard;
    const std::atomic<bool> *stop = nullptr;  // set from anywhere (a signal handler) to stop
    // Called now and then from the searching threads, one call at a time.
    std::function<void(const SearchProgress &)> progress;
};

// Each thread's own generator: the run's seed and the thread's index mixed.
std::mt19937_64 thread_random(std::uint64_t seed, unsigned thread);
// Runs work(thread) on `threads` threads (the calling one among them) and waits for all.
void run_threads(unsigned threads, const std::function<void(unsigned)> &work);
// Every core, at least 1.
unsigned default_threads();

// The threads' shared view of a search: trials, finished units, the time and stop flag, and
// the best candidate, whose key type the search chooses.
template <typename Key> class SearchBoard {
public:
    struct Best {
        Key key{};
        QString plaintext;
        std::int64_t score = 0;
        std::uint64_t order = 0;  // breaks ties in score, so threads cannot change the winner
        bool found = false;
    };

    SearchBoard(const SearchRun &run, std::size_t units)
        : run_(run), units_(units == 0 ? 1 : units), begun_(std::chrono::steady_clock::now())
    {
    }

    // Whether the flag is set or the time is up; once true, stays true.
    bool stopping()
    {
        if (stopped_.load(std::memory_order_relaxed))
            return true;
        if ((run_.stop != nullptr && run_.stop->load()) || seconds() >= run_.seconds)
            stopped_.store(true);
        return stopped_.load(std::memory_order_relaxed);
    }
    bool stopped() const { return stopped_.load(); }
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
    }
    void add_trials(std::uint64_t count) { trials_.fetch_add(count, std::memory_order_relaxed); }
    std::uint64_t trials() const { return trials_.load(); }

    // A candidate; kept if it beats the best (higher score, then lower order).
    void offer(const Key &key, std::int64_t score, std::uint64_t order, const QString &plaintext)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (best_.found && (score < best_.score || (score == best_.score && order >= best_.order)))
            return;
        best_ = Best{key, plaintext, score, order, true};
    }
    Best best() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return best_;
    }

    // A unit finished (or `share` of one, for searches with few units): tells the progress
    // callback.
    void unit_done(double share = 1.0)
    {
        double done = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ += share;
            done = done_;
        }
        report(done / static_cast<double>(units_));
    }
    void report(double share)
    {
        if (!run_.progress)
            return;
        const std::lock_guard<std::mutex> lock(progress_mutex_);
        const Best best_now = best();
        std::any key;
        if (best_now.found)
            key = best_now.key;
        run_.progress(SearchProgress{share, trials(), seconds(), best_now.score, best_now.plaintext,
                                     std::move(key)});
    }

private:
    const SearchRun &run_;
    const std::size_t units_;
    const std::chrono::steady_clock::time_point begun_;
    std::atomic<bool> stopped_{false};
    std::atomic<std::uint64_t> trials_{0};
    mutable std::mutex mutex_;
    std::mutex progress_mutex_;
    double done_ = 0;
    Best best_;
};

}  // namespace cipherdesk::analysis
