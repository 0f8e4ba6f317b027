// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's Break Enigma tab: our rotor machine or the wartime Enigma I or M3 found
// from the text under study, with the settings known fixed; the search runs on a worker
// thread while the tab shows its progress, the best key and plaintext so far, and a chart
// of the best score over time.

#include "actions/lab_break_actions.h"
#include "windows/lab/drawings.h"
#include "windows/lab/search_controls.h"
#include "windows/lab/search_worker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace cipherdesk::ui {

// The best score over time: a line that climbs as the search finds better keys. Its
// accessible description gives the numbers.
class ScoreChart : public DrawnControl {
    Q_OBJECT

public:
    explicit ScoreChart(QWidget *parent = nullptr);

    void clear();
    // A score (the tab's, in quadgram log units) at `seconds` into the search.
    void add(double seconds, double score);
    const std::vector<std::pair<double, double>> &points() const { return points_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();

    std::vector<std::pair<double, double>> points_;
};

class BreakTab : public QWidget {
    Q_OBJECT

public:
    // `text_under_study` is the Lab's shared text box: the ciphertext to break.
    explicit BreakTab(QPlainTextEdit *text_under_study, QWidget *parent = nullptr);
    ~BreakTab() override;
    BreakTab(const BreakTab &) = delete;
    BreakTab &operator=(const BreakTab &) = delete;

    void start_break();
    void stop_break();
    bool searching() const { return controls_->searching(); }
    // The last search's outcome, once it has finished.
    const std::optional<actions::BreakFound> &found() const { return found_; }
    SearchWorker *worker() const { return controls_->worker(); }

    QComboBox *machine_box = nullptr;
    QComboBox *language_box = nullptr;
    QLineEdit *rotors_box = nullptr;
    QLineEdit *reflector_box = nullptr;
    QLineEdit *count_box = nullptr;
    QLineEdit *rings_box = nullptr;
    QLineEdit *start_box = nullptr;
    QLineEdit *plugs_box = nullptr;
    QSpinBox *threads_box = nullptr;
    QDoubleSpinBox *seconds_box = nullptr;
    QSpinBox *seed_box = nullptr;
    QPushButton *break_button = nullptr;
    QPushButton *stop_button = nullptr;
    QPushButton *open_machine_button = nullptr;
    QPushButton *open_enigma_button = nullptr;
    QProgressBar *progress_bar = nullptr;
    QLabel *status = nullptr;
    QLineEdit *key_box = nullptr;
    QPlainTextEdit *plaintext_box = nullptr;
    ScoreChart *chart = nullptr;

private:
    QWidget *make_settings();
    QWidget *make_search();
    QWidget *make_outcome();
    void machine_chosen();
    void show_progress(const analysis::SearchProgress &progress);
    void show_found(const Result<actions::BreakFound, Message> &outcome);
    void open_key();

    QPlainTextEdit *text_ = nullptr;
    SearchControls *controls_ = nullptr;   // the search's boxes, buttons, bar, status, worker
    std::vector<QWidget *> our_rows_;      // shown for our machine
    std::vector<QWidget *> wartime_rows_;  // shown for the wartime models
    std::optional<actions::BreakFound> found_;
    QString ciphertext_;  // the text the running or last search works on
};

}  // namespace cipherdesk::ui
