// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's Caesar tab: all 26 keys scored against English or German, the best
// marked; the key chosen on the chart (a click, or the arrow keys) shows the text
// decrypted with it, and "Use this key" opens a Caesar decryption window with both.

#include "analysis/caesar_break.h"
#include "analysis/language.h"
#include "windows/lab/charts.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <vector>

namespace cipherdesk::ui {

class LabCipherWindows;

class CaesarTab : public QWidget {
    Q_OBJECT

public:
    CaesarTab(QPlainTextEdit *text_under_study, LabCipherWindows &windows,
              QWidget *parent = nullptr);

    // Works on the text as it stands now (the tab does so by itself as the text changes).
    void refresh();
    analysis::Language language() const;
    // The key chosen on the chart (the best until the user chooses), or none.
    std::optional<int> chosen_key() const;
    std::optional<int> best_key() const;
    void use_key();

    QComboBox *language_box = nullptr;
    QLabel *status = nullptr;
    BarChart *scores_chart = nullptr;
    QLabel *chosen_label = nullptr;
    QPlainTextEdit *decrypted_box = nullptr;
    QPushButton *use_button = nullptr;

private:
    void show_key(int key);

    QPlainTextEdit *text_;
    LabCipherWindows &windows_;
    std::vector<analysis::CaesarCandidate> ranked_;  // best first
    TextFollower *follower_ = nullptr;
};

}  // namespace cipherdesk::ui
