// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/identify_tab.h"

#include "actions/analysis_actions.h"
#include "actions/messages.h"
#include "windows/lab/cipher_windows.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace cipherdesk::ui {

namespace {

// Shows what the text under study may be: a bar for each guess, and the reasons, the decoded text
// and a button for the one chosen. refresh reads the text, replaces guesses_, redraws the chart
// and ends in show_guess(0); a choice made on the chart goes to show_guess too. open_window asks
// the chart which bar is chosen and looks it up in guesses_, so the bars and guesses_ must keep
// the same order and change together. Confidence is a fraction, shown as a rounded percentage:
// 0.874 becomes 87%.
QString percent(double confidence)
{
    return QStringLiteral("%1%").arg(std::lround(confidence * 100));
}

QPlainTextEdit *read_only_box(const QString &name)
{
    auto *box = new QPlainTextEdit;
    box->setReadOnly(true);
    box->setTabChangesFocus(true);
    box->setAccessibleName(name);
    return box;
}

}  // namespace

// Caesar is handled apart from the table because its words carry the key when the guess has one. A
// kind found in neither place is returned as its raw name, so it still shows something.
QString kind_words(const analysis::Guess &guess)
{
    using namespace analysis;
    const std::pair<const char *, const char *> words[] = {
        {kinds::english, "English text"},
        {kinds::german, "German text"},
        {kinds::morse, "Morse code"},
        {kinds::binary, "Bracketed binary code"},
        {kinds::enigma, "Rotor machine ciphertext"},
        {kinds::aes, "AES ciphertext (Base64)"},
        {kinds::rsa, "RSA ciphertext (hexadecimal)"},
        {kinds::pem_private_key, "PEM private key"},
        {kinds::pem_public_key, "PEM public key"},
        {kinds::base64, "Base64"},
        {kinds::hex, "Hexadecimal"}};
    if (guess.kind == QLatin1String(kinds::caesar))
        return guess.key ? QStringLiteral("Caesar shift, key %1").arg(*guess.key)
                         : QStringLiteral("Caesar shift");
    for (const auto &[kind, said] : words)
        if (guess.kind == QLatin1String(kind))
            return QString::fromLatin1(said);
    return guess.kind;
}

IdentifyTab::IdentifyTab(QPlainTextEdit *text_under_study, LabCipherWindows &windows,
                         QWidget *parent)
    : QWidget(parent), text_(text_under_study), windows_(windows)
{
    status = new QLabel;
    status->setAccessibleName(QStringLiteral("Identify status"));
    // A refusal wraps rather than widening the Lab.
    status->setWordWrap(true);
    guesses_chart = new BarChart(QStringLiteral("Guesses"), Qt::Vertical);
    guesses_chart->set_choosable(true);
    guesses_chart->setToolTip(
        QStringLiteral("Click a guess, or use the arrow keys, to read its reasons"));
    reasons_box = read_only_box(QStringLiteral("Reasons"));
    decoded_box = read_only_box(QStringLiteral("Decoded text"));
    open_button = new QPushButton;
    open_button->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Reasons:"), reasons_box);
    form->addRow(QStringLiteral("&Decoded:"), decoded_box);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(guesses_chart, 2);
    layout->addLayout(form, 3);
    layout->addWidget(open_button);

    // Made after the widgets, since refresh writes to them.
    follower_ = new TextFollower(text_, this, [this] { refresh(); });
    connect(guesses_chart, &BarChart::chosen_changed, this, &IdentifyTab::show_guess);
    connect(open_button, &QPushButton::clicked, this, &IdentifyTab::open_window);
}

void IdentifyTab::refresh()
{
    const auto read = actions::identify_text(text_->toPlainText());
    // A refusal empties the list, so that no guess about an earlier text can be chosen or opened.
    guesses_ = read ? read.value() : std::vector<analysis::Guess>{};
    // front() needs at least one guess, so a successful result must not be empty.
    status->setText(read ? QStringLiteral("Most likely: %1.").arg(kind_words(guesses_.front()))
                         : actions::shortened_quotes(read.error().text));
    BarChartData bars;
    QStringList values;
    QStringList said;
    for (const analysis::Guess &guess : guesses_) {
        bars.labels << kind_words(guess);
        bars.values.push_back(guess.confidence);
        values << percent(guess.confidence);
        said << QStringLiteral("%1 %2").arg(kind_words(guess), percent(guess.confidence));
    }
    if (!guesses_.empty())
        bars.marked = 0;
    guesses_chart->set_data(
        std::move(bars),
        read
            ? QStringLiteral("Guesses, most likely first: %1.").arg(said.join(QStringLiteral("; ")))
            : actions::shortened_quotes(read.error().text),
        values);
    {
        // With the chart's signals blocked, choose(0) can't reach show_guess through
        // chosen_changed; the call after this block does that once, whether or not the choice
        // changed.
        const QSignalBlocker quiet(guesses_chart);
        guesses_chart->choose(0);
    }
    show_guess(0);
}

void IdentifyTab::show_guess(int index)
{
    // Index 0 is out of range too when the list is empty, which is how a refused text clears the
    // boxes.
    if (index < 0 || index >= int(guesses_.size())) {
        reasons_box->clear();
        decoded_box->clear();
        open_button->setText(QStringLiteral("&Open in a cipher window"));
        open_button->setEnabled(false);
        return;
    }
    const analysis::Guess &guess = guesses_[std::size_t(index)];
    reasons_box->setPlainText(guess.reasons.join(QLatin1Char('\n')));
    decoded_box->setPlainText(guess.decoded.value_or(QString()));
    const std::optional<QString> window = LabCipherWindows::window_for_kind(guess.kind);
    open_button->setText(window ? QStringLiteral("&Open in ") + *window
                                : QStringLiteral("&Open in a cipher window"));
    // A kind without a window leaves the button disabled under its general wording.
    open_button->setEnabled(window.has_value());
}

void IdentifyTab::open_window()
{
    const std::optional<int> index = guesses_chart->chosen();
    if (!index || *index >= int(guesses_.size()))
        return;
    const analysis::Guess &guess = guesses_[std::size_t(*index)];
    // The kind and key are those of the last refresh, while the text is read afresh from the box.
    windows_.open_for_kind(guess.kind, text_->toPlainText(), guess.key);
}

}  // namespace cipherdesk::ui
