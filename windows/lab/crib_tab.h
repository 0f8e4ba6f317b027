// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's Crib tab: a crib (words guessed in the plaintext) laid under the
// ciphertext and moved along it, the places where a letter would encipher to itself
// marked and listed, the menu of the place shown drawn as a graph, and the bombe run on a
// worker thread, its checked stops listed, each opened in the Machine tab.

#include "actions/lab_break_actions.h"
#include "windows/lab/drawings.h"
#include "windows/lab/search_controls.h"
#include "windows/lab/search_worker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>

#include <optional>
#include <vector>

namespace cipherdesk::ui {

// The ciphertext's letters in a row with the crib below them at its place: letters over
// themselves marked, and above the ciphertext a tick at every place where the crib cannot
// stand. Left and Right (Page Up, Page Down, Home, End) or a drag move the crib.
class CribStrip : public DrawnControl {
    Q_OBJECT

public:
    explicit CribStrip(QWidget *parent = nullptr);

    void show_view(const actions::CribView &view);

signals:
    // The user moved the crib to `place` (from 0).
    void moved(int place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qreal cell() const;
    int first_column() const;
    void move_to(int place);
    void describe();

    actions::CribView view_;
    std::optional<qreal> drag_x_;  // where a drag last moved the crib from
};

// The menu as a graph: its letters on a circle, each crib letter an edge labelled with its
// number in the crib, edges on a loop drawn thick in the highlight colour, the centre
// filled.
class MenuGraph : public DrawnControl {
    Q_OBJECT

public:
    explicit MenuGraph(QWidget *parent = nullptr);

    void show_menu(const std::optional<analysis::Menu> &menu);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<analysis::Menu> menu_;
};

class CribTab : public QWidget {
    Q_OBJECT

public:
    // `text_under_study` is the Lab's shared text box: the ciphertext.
    explicit CribTab(QPlainTextEdit *text_under_study, QWidget *parent = nullptr);
    ~CribTab() override;
    CribTab(const CribTab &) = delete;
    CribTab &operator=(const CribTab &) = delete;

    // Moves the crib to `place` (from 0), as the slider, a drag or the arrow keys do.
    void move_crib(int place);
    const actions::CribView &view() const { return view_; }
    void run_bombe();
    void stop_bombe();
    bool searching() const { return controls_->searching(); }
    // The checked stops of the last run, as listed.
    const std::vector<analysis::BombeStop> &stops() const { return stops_; }
    void open_stop(int row);

    QLineEdit *crib_box = nullptr;
    QComboBox *model_box = nullptr;
    QLineEdit *wheels_box = nullptr;
    QLineEdit *reflector_box = nullptr;
    QComboBox *language_box = nullptr;
    CribStrip *strip = nullptr;
    QSlider *place_slider = nullptr;
    QLabel *place_label = nullptr;
    QLabel *excluded_label = nullptr;
    MenuGraph *menu_graph = nullptr;
    QCheckBox *every_place_box = nullptr;
    QSpinBox *threads_box = nullptr;
    QDoubleSpinBox *seconds_box = nullptr;
    QPushButton *run_button = nullptr;
    QPushButton *stop_button = nullptr;
    QProgressBar *progress_bar = nullptr;
    QLabel *status = nullptr;
    QListWidget *stops_list = nullptr;
    QPushButton *open_button = nullptr;

private:
    QWidget *make_settings();
    QWidget *make_alignment();
    QWidget *make_bombe();
    void text_changed();
    void refresh();
    void show_progress(const analysis::SearchProgress &progress);
    void show_result(const Result<analysis::CribResult, Message> &outcome);

    QPlainTextEdit *text_ = nullptr;
    SearchControls *controls_ = nullptr;  // the search's boxes, buttons, bar, status, worker
    std::vector<std::uint8_t> cipher_;    // the text's letters, read when it changes
    actions::CribView view_;
    std::vector<analysis::BombeStop> stops_;
    wartime::Model stops_model_ = wartime::Model::I;
};

}  // namespace cipherdesk::ui
