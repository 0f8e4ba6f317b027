// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shape the Lab's searching tabs (Break Enigma, Crib) share: a row with the thread and
// time-limit boxes and the start and stop buttons, a progress bar and a status line under
// it, and the worker whose search they start, stop and follow. Each tab keeps what is its
// own: its settings, the words of its status line, and what it does with the outcome.

#include "analysis/search.h"
#include "windows/lab/search_worker.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

namespace cipherdesk::ui {

// The words of one tab's controls; the labels carry their own mnemonics.
struct SearchControlWords {
    QString threads_label;  // "T&hreads:"
    QString seconds_label;  // "Secon&ds at most:"
    QString start_button;   // "Brea&k"
    QString progress_name;  // the progress bar's accessible name
    QString status_name;    // the status line's
};

class SearchControls : public QObject {
    Q_OBJECT

public:
    // The controls of a tab, made without a parent: add_to gives them the tab's layout.
    SearchControls(const SearchControlWords &words, QWidget *tab);
    SearchControls(const SearchControls &) = delete;
    SearchControls &operator=(const SearchControls &) = delete;

    // Adds the row (the tab's own widgets `before` the thread box and `after` the time
    // limit, then the buttons at the right), the progress bar and the status line.
    void add_to(QVBoxLayout *layout, std::initializer_list<QWidget *> before,
                std::initializer_list<QWidget *> after);

    // Starts `job` with the boxes' threads and time limit on `run` (the tab gives the rest),
    // the progress bar at nought and `starting` in the status line. Nothing while a search
    // runs.
    void start(analysis::SearchRun run, SearchWorker::Job job, const QString &starting);
    // Asks the search to end with its best so far.
    void stop();
    bool searching() const { return worker_->running(); }
    // The running or last search's time limit, in seconds.
    double limit() const { return limit_; }
    // A search that ran to its end fills the bar.
    void ended(bool complete);
    SearchWorker *worker() const { return worker_; }

    QSpinBox *threads_box = nullptr;
    QDoubleSpinBox *seconds_box = nullptr;
    QPushButton *start_button = nullptr;
    QPushButton *stop_button = nullptr;
    QProgressBar *progress_bar = nullptr;
    QLabel *status = nullptr;

signals:
    // On the GUI thread, the bar already moved on: for the tab's words in the status line.
    void progressed(const analysis::SearchProgress &progress);

private:
    SearchControlWords words_;
    SearchWorker *worker_;
    double limit_ = 0;
};

}  // namespace cipherdesk::ui
