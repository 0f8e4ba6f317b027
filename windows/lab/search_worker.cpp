// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/search_worker.h"

#include <QMetaObject>

#include <utility>

namespace cipherdesk::ui {

SearchWorker::SearchWorker(QObject *parent) : QObject(parent)
{
}

SearchWorker::~SearchWorker()
{
    stop_and_wait();
}

bool SearchWorker::start(analysis::SearchRun run, Job job)
{
    if (running())
        return false;
    stop_.store(false);
    last_report_ = std::chrono::steady_clock::now();
    run.stop = &stop_;
    run.progress = [this](const analysis::SearchProgress &p) { report(p); };
    thread_ = std::thread([this, run = std::move(run), job = std::move(job)] {
        std::function<void()> outcome = job(run);
        // Queued: runs on the GUI thread, or never if the worker is gone by then.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { done(outcome); }, Qt::QueuedConnection);
    });
    return true;
}

void SearchWorker::stop()
{
    stop_.store(true);
}

void SearchWorker::stop_and_wait()
{
    stop();
    if (thread_.joinable())
        thread_.join();
}

void SearchWorker::report(const analysis::SearchProgress &progress)
{
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard<std::mutex> lock(report_mutex_);
        if (now - last_report_ < kReportEvery && progress.share < 1)
            return;
        last_report_ = now;
    }
    QMetaObject::invokeMethod(
        this, [this, progress] { emit progressed(progress); }, Qt::QueuedConnection);
}

void SearchWorker::done(const std::function<void()> &outcome)
{
    // The job has returned: the thread ends at once, so the join is short.
    if (thread_.joinable())
        thread_.join();
    if (outcome)
        outcome();
    emit finished();
}

}  // namespace cipherdesk::ui
