// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's Frequencies tab: the text's letter counts beside the counts expected
// of English or German, its index of coincidence against the language's and random
// letters', chi-squared, entropy, and its commonest bigrams and trigrams. It follows
// the text as it is typed.

#include "analysis/language.h"
#include "windows/lab/charts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace cipherdesk::ui {

class FrequenciesTab : public QWidget {
    Q_OBJECT

public:
    explicit FrequenciesTab(QPlainTextEdit *text_under_study, QWidget *parent = nullptr);

    // Works on the text as it stands now (the tab does so by itself as the text changes).
    void refresh();
    analysis::Language language() const;

    QComboBox *language_box = nullptr;
    QLabel *status = nullptr;
    BarChart *counts_chart = nullptr;
    ScaleChart *coincidence_chart = nullptr;
    QLineEdit *letters_box = nullptr;
    QLineEdit *coincidence_box = nullptr;
    QLineEdit *chi_squared_box = nullptr;
    QLineEdit *entropy_box = nullptr;
    QLineEdit *bigrams_box = nullptr;
    QLineEdit *trigrams_box = nullptr;

private:
    QWidget *make_numbers();
    void clear(const QString &why);

    QPlainTextEdit *text_;
    TextFollower *follower_ = nullptr;
};

}  // namespace cipherdesk::ui
