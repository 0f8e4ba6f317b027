// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A long search on a thread of its own, for the Lab's tabs: the search's progress reaches
// the GUI thread a few times a second through the event queue (the search never waits for
// the GUI), its stop flag is set by Stop, and the thread is stopped and joined when the
// worker goes (closing the window stops the search).

#include "analysis/search.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace cipherdesk::ui {

class SearchWorker : public QObject {
    Q_OBJECT

public:
    explicit SearchWorker(QObject *parent = nullptr);
    ~SearchWorker() override;
    SearchWorker(const SearchWorker &) = delete;
    SearchWorker &operator=(const SearchWorker &) = delete;

    // Runs on the worker thread with the run given to start (its stop flag and progress
    // callback set by the worker), and returns what the GUI thread does with its outcome.
    using Job = std::function<std::function<void()>(const analysis::SearchRun &run)>;

    // Starts `job`; refused (false) while a search runs.
    bool start(analysis::SearchRun run, Job job);
    // Asks the search to end with its best so far; `finished` follows.
    void stop();
    // Stops the search and waits for its thread: nothing runs after this returns.
    void stop_and_wait();
    bool running() const { return thread_.joinable(); }

    // Least time between two progress reports, so the GUI is never flooded.
    static constexpr std::chrono::milliseconds kReportEvery{250};

signals:
    // On the GUI thread: the search's latest progress.
    void progressed(const analysis::SearchProgress &progress);
    // On the GUI thread, after the job's outcome was handled and the thread joined.
    void finished();

private:
    void report(const analysis::SearchProgress &progress);
    void done(const std::function<void()> &outcome);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex report_mutex_;  // the search's threads report one at a time anyway
    std::chrono::steady_clock::time_point last_report_;
};

}  // namespace cipherdesk::ui
