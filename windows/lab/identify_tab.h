// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's Identify tab: "what is this text?", the guesses with their confidence
// drawn as bars; the guess chosen on the chart shows its reasons, the decoded text where
// no key is needed (Morse, binary, Caesar), and a button that opens the window that
// reads that kind of text, with the text in it.

#include "analysis/identify.h"
#include "windows/lab/charts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <vector>

namespace cipherdesk::ui {

class LabCipherWindows;

class IdentifyTab : public QWidget {
    Q_OBJECT

public:
    IdentifyTab(QPlainTextEdit *text_under_study, LabCipherWindows &windows,
                QWidget *parent = nullptr);

    // Works on the text as it stands now (the tab does so by itself as the text changes).
    void refresh();
    const std::vector<analysis::Guess> &guesses() const { return guesses_; }
    // Opens the window for the chosen guess.
    void open_window();

    QLabel *status = nullptr;
    BarChart *guesses_chart = nullptr;
    QPlainTextEdit *reasons_box = nullptr;
    QPlainTextEdit *decoded_box = nullptr;
    QPushButton *open_button = nullptr;

private:
    void show_guess(int index);

    QPlainTextEdit *text_;
    LabCipherWindows &windows_;
    std::vector<analysis::Guess> guesses_;  // most likely first
    TextFollower *follower_ = nullptr;
};

// A kind's name for people ("Morse code", "Caesar shift, key 3").
QString kind_words(const analysis::Guess &guess);

}  // namespace cipherdesk::ui
