// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/search_controls.h"

#include <QHBoxLayout>

#include <utility>

namespace cipherdesk::ui {

// Builds the row of controls that a searching tab shows and ties it to one worker, so that
// buttons, bar and status follow the search. start passes the boxes' values to the worker,
// progress reports move the bar, and the worker's finished signal gives the buttons back. The tab
// owns this object and this object owns the worker, so destroying the tab also stops and joins the
// search.
SearchControls::SearchControls(const SearchControlWords &words, QWidget *tab)
    : QObject(tab), words_(words), worker_(new SearchWorker(this))
{
    threads_box = new QSpinBox;
    threads_box->setRange(1, 256);
    threads_box->setValue(static_cast<int>(analysis::default_threads()));
    threads_box->setAccessibleName(QStringLiteral("Threads"));
    seconds_box = new QDoubleSpinBox;
    seconds_box->setRange(0.1, 86400);
    seconds_box->setDecimals(1);
    seconds_box->setSuffix(QStringLiteral(" s"));
    seconds_box->setAccessibleName(QStringLiteral("Time limit in seconds"));
    start_button = new QPushButton(words.start_button);
    stop_button = new QPushButton(QStringLiteral("Sto&p"));
    stop_button->setEnabled(false);
    progress_bar = new QProgressBar;
    progress_bar->setRange(0, 1000);
    progress_bar->setFormat(QStringLiteral("%p% searched"));
    progress_bar->setAccessibleName(words.progress_name);
    status = new QLabel;
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->setAccessibleName(words.status_name);

    connect(stop_button, &QPushButton::clicked, this, &SearchControls::stop);
    connect(worker_, &SearchWorker::progressed, this,
            [this](const analysis::SearchProgress &progress) {
                // The share runs up to 1 and the bar to 1000, so 0.256 becomes 256 and is shown as
                // 25%.
                progress_bar->setValue(static_cast<int>(progress.share * 1000));
                emit progressed(progress);
            });
    connect(worker_, &SearchWorker::finished, this, [this] {
        start_button->setEnabled(true);
        stop_button->setEnabled(false);
    });
}

void SearchControls::add_to(QVBoxLayout *layout, std::initializer_list<QWidget *> before,
                            std::initializer_list<QWidget *> after)
{
    auto label = [](const QString &text, QWidget *buddy) {
        auto *made = new QLabel(text);
        // The buddy makes the label's mnemonic work: with "T&hreads:", Alt+H moves the focus to
        // the thread box.
        made->setBuddy(buddy);
        return made;
    };
    auto *row = new QHBoxLayout;
    for (QWidget *w : before)
        row->addWidget(w);
    row->addWidget(label(words_.threads_label, threads_box));
    row->addWidget(threads_box);
    row->addWidget(label(words_.seconds_label, seconds_box));
    row->addWidget(seconds_box);
    for (QWidget *w : after)
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(start_button);
    row->addWidget(stop_button);
    layout->addLayout(row);
    layout->addWidget(progress_bar);
    layout->addWidget(status);
}

void SearchControls::start(analysis::SearchRun run, SearchWorker::Job job, const QString &starting)
{
    if (searching())
        return;
    // These two overwrite whatever the caller put in run; its other fields pass through untouched.
    run.threads = static_cast<unsigned>(threads_box->value());
    run.seconds = seconds_box->value();
    limit_ = run.seconds;
    progress_bar->setValue(0);
    status->setText(starting);
    worker_->start(std::move(run), std::move(job));
    // Switching the buttons after the worker has started is safe from overtaking: finished is
    // reached through the event queue, so even an instant search re-enables Start only later.
    start_button->setEnabled(false);
    stop_button->setEnabled(true);
}

void SearchControls::stop()
{
    // This only sets a flag and returns; the buttons change when finished arrives.
    worker_->stop();
    status->setText(QStringLiteral("Stopping\u2026"));
}

void SearchControls::ended(bool complete)
{
    // An incomplete search leaves the bar at its last reported share.
    if (complete)
        progress_bar->setValue(progress_bar->maximum());
}

}  // namespace cipherdesk::ui
