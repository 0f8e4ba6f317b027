// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/caesar_tab.h"

#include "actions/analysis_actions.h"
#include "actions/messages.h"
#include "actions/text_actions.h"
#include "windows/lab/cipher_windows.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace cipherdesk::ui {

namespace {

// The shortest bar, so that the worst key still shows a bar to click.
constexpr double kFloor = 0.04;

// The list is ordered by score, not by key, so this searches it from the front. The pointer leads
// into the vector itself and holds only until ranked is next changed. A key that is not listed
// gives nullptr, which show_key checks; the chart helpers below do not, so they need all 26 keys
// present.
const analysis::CaesarCandidate *of_key(const std::vector<analysis::CaesarCandidate> &ranked,
                                        int key)
{
    for (const analysis::CaesarCandidate &c : ranked)
        if (c.key == key)
            return &c;
    return nullptr;
}

// The bars rise with the n-gram score, from the worst key's (short) to the best's (full).
BarChartData chart_data(const std::vector<analysis::CaesarCandidate> &ranked)
{
    // Taking the ends as the extremes relies on a non-empty list sorted best first.
    const double best = double(ranked.front().score);
    const double worst = double(ranked.back().score);
    BarChartData bars;
    for (int key = 0; key < 26; ++key) {
        bars.labels << QString::number(key);
        const double score = double(of_key(ranked, key)->score);
        // With a best score of 200 and a worst of 100, a key scoring 150 gets 0.04 + 0.96 * 0.5 =
        // 0.52. When all scores are equal there is no span to divide by, and every bar is full.
        bars.values.push_back(
            best > worst ? kFloor + (1 - kFloor) * (score - worst) / (best - worst) : 1.0);
    }
    // Bars were added in key order, so a bar's index is its key; chosen_key and show_key depend on
    // this too.
    bars.marked = ranked.front().key;
    bars.mark_text = QStringLiteral("best");
    return bars;
}

QString chart_description(const std::vector<analysis::CaesarCandidate> &ranked)
{
    QStringList keys;
    for (int key = 0; key < 26; ++key) {
        const analysis::CaesarCandidate *c = of_key(ranked, key);
        keys << QStringLiteral("key %1 score %2, chi-squared %3")
                    .arg(key)
                    .arg(c->score)
                    .arg(c->chi_squared, 0, 'f', 1);
    }
    return QStringLiteral("Scores of the 26 keys, higher is more like the language; best key "
                          "%1. %2.")
        .arg(ranked.front().key)
        .arg(keys.join(QStringLiteral("; ")));
}

}  // namespace

// Text and language changes both reach refresh through the follower, a choice on the chart reaches
// show_key, and the button reaches use_key.
CaesarTab::CaesarTab(QPlainTextEdit *text_under_study, LabCipherWindows &windows, QWidget *parent)
    : QWidget(parent), text_(text_under_study), windows_(windows)
{
    language_box = new QComboBox;
    language_box->addItems({QStringLiteral("English"), QStringLiteral("German")});
    language_box->setAccessibleName(QStringLiteral("Language"));
    auto *language_label = new QLabel(QStringLiteral("Score against &language:"));
    language_label->setBuddy(language_box);
    status = new QLabel;
    status->setAccessibleName(QStringLiteral("Caesar status"));
    // A refusal wraps rather than widening the Lab.
    status->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(language_label);
    top->addWidget(language_box);
    top->addWidget(status, 1);

    scores_chart = new BarChart(QStringLiteral("Key scores"), Qt::Horizontal);
    // Without this the chart takes focus but ignores clicks and arrow keys.
    scores_chart->set_choosable(true);
    scores_chart->setToolTip(QStringLiteral("Click a key, or use the arrow keys, to decrypt "
                                            "the text with it"));
    chosen_label = new QLabel;
    decrypted_box = new QPlainTextEdit;
    decrypted_box->setReadOnly(true);
    decrypted_box->setTabChangesFocus(true);
    decrypted_box->setAccessibleName(QStringLiteral("Decrypted with the chosen key"));
    // The label's text, set in show_key, carries the mnemonic that moves focus to this box.
    chosen_label->setBuddy(decrypted_box);
    use_button = new QPushButton(QStringLiteral("&Use this key"));
    use_button->setToolTip(QStringLiteral("Opens a Caesar decryption window with this key and "
                                          "the text under study"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chosen_label, 1);
    bottom->addWidget(use_button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(scores_chart, 3);
    layout->addLayout(bottom);
    layout->addWidget(decrypted_box, 2);

    // Made after the widgets that refresh fills in. The follower is a child of this tab and is
    // deleted with it.
    follower_ = new TextFollower(text_, this, [this] { refresh(); });
    // Going through the follower merges a language change with pending text changes and defers the
    // work while the tab is hidden.
    connect(language_box, qOverload<int>(&QComboBox::currentIndexChanged), follower_,
            &TextFollower::changed);
    connect(scores_chart, &BarChart::chosen_changed, this, &CaesarTab::show_key);
    connect(use_button, &QPushButton::clicked, this, &CaesarTab::use_key);
}

analysis::Language CaesarTab::language() const
{
    // Index 1 is German by the order in which the constructor adds the items; any other index
    // reads as English.
    return language_box->currentIndex() == 1 ? analysis::Language::German
                                             : analysis::Language::English;
}

std::optional<int> CaesarTab::chosen_key() const
{
    return scores_chart->chosen();
}

std::optional<int> CaesarTab::best_key() const
{
    if (ranked_.empty())
        return std::nullopt;
    return ranked_.front().key;
}

void CaesarTab::refresh()
{
    const auto read = actions::rank_caesar_text(text_->toPlainText(), language());
    if (!read) {
        // With no ranking left, best_key gives none and show_key and use_key do nothing.
        ranked_.clear();
        const QString refusal = actions::shortened_quotes(read.error().text);
        status->setText(refusal);
        // Empty data also drops the chart's choice, so the next readable text starts again from
        // its best key.
        scores_chart->set_data({}, refusal);
        chosen_label->clear();
        decrypted_box->clear();
        use_button->setEnabled(false);
        return;
    }
    // Both are read before ranked_ and the chart are replaced. If the old best and the choice were
    // both 3 and the new best is 7, the tab moves to 7; had the user chosen 5, it would stay at 5.
    const std::optional<int> previous_best = best_key();
    const std::optional<int> kept = scores_chart->chosen();
    ranked_ = read.value();
    status->setText(QStringLiteral("Best key: %1").arg(ranked_.front().key));
    scores_chart->set_data(chart_data(ranked_), chart_description(ranked_));
    use_button->setEnabled(true);
    // The chart follows the best key while the text changes, unless the user has chosen
    // another one.
    const int key = kept && kept != previous_best ? *kept : ranked_.front().key;
    {
        // The chart emits only when the choice really changes, yet the text may have changed under
        // the same key. Its signal is therefore held back and show_key called directly, so it runs
        // exactly once either way.
        const QSignalBlocker quiet(scores_chart);
        scores_chart->choose(key);
    }
    show_key(key);
}

void CaesarTab::show_key(int key)
{
    const analysis::CaesarCandidate *c = of_key(ranked_, key);
    if (!c)
        return;
    chosen_label->setText(
        QStringLiteral("Key %1%2: score %3, chi-squared %4. &Decrypted:")
            .arg(key)
            .arg(key == ranked_.front().key ? QStringLiteral(" (the best)") : QString())
            .arg(c->score)
            .arg(c->chi_squared, 0, 'f', 1));
    // Decrypts the text box's contents at this moment, so a key chosen later still works on the
    // current text.
    decrypted_box->setPlainText(
        actions::shift_caesar_text(CaesarDirection::Decrypt, text_->toPlainText(), key));
}

void CaesarTab::use_key()
{
    if (const std::optional<int> key = chosen_key(); key && !ranked_.empty())
        windows_.open_caesar_decryption(*key, text_->toPlainText());
}

}  // namespace cipherdesk::ui
