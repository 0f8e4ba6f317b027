// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/frequencies_tab.h"

#include "actions/analysis_actions.h"
#include "actions/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace cipherdesk::ui {

namespace {

// Shows the letter statistics of a shared text box as a bar chart, a scale and read-only numbers,
// set against English or German. The follower is given refresh() as its callback, and a new choice
// of language goes to the follower too. refresh() has the statistics computed in one call, then
// either fills every output from that result or, if the text is refused, hands the reason to
// clear(), so the outputs do not mix two texts. Both charts also get a sentence that puts their
// contents into words.
QString letter(std::size_t index)
{
    return QString(QChar(static_cast<char16_t>(u'A' + index)));
}

QString language_words(analysis::Language language)
{
    return language == analysis::Language::German ? QStringLiteral("German")
                                                  : QStringLiteral("English");
}

// A read-only line edit, unlike a plain label, takes the focus and lets its text be selected and
// copied. It has no parent here; the form layout gives it one when its row is added.
QLineEdit *number_box(const QString &name)
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setAccessibleName(name);
    return box;
}

// Keeps the order it is given: TH counted 12 times and then HE 9 times reads "TH 12, HE 9". An
// empty list gives an empty text.
QString ngrams_text(const std::vector<analysis::NgramCount> &ngrams)
{
    QStringList items;
    for (const analysis::NgramCount &n : ngrams)
        items << QStringLiteral("%1 %2").arg(n.ngram).arg(n.count);
    return items.join(QStringLiteral(", "));
}

// Spells out the chart for assistive tools, all 26 letters even where the count is 0. A count of 7
// for A against 8.17 expected reads "A 7 (expected 8.2)".
QString counts_description(const actions::TextStatistics &stats)
{
    QStringList items;
    for (std::size_t i = 0; i < 26; ++i)
        items << QStringLiteral("%1 %2 (expected %3)")
                     .arg(letter(i))
                     .arg(stats.counts[i])
                     .arg(stats.expected_counts[i], 0, 'f', 1);
    return QStringLiteral("Letter counts of %1 letters against %2: %3.")
        .arg(stats.letters)
        .arg(language_words(stats.language), items.join(QStringLiteral("; ")));
}

}  // namespace

FrequenciesTab::FrequenciesTab(QPlainTextEdit *text_under_study, QWidget *parent)
    : QWidget(parent), text_(text_under_study)
{
    language_box = new QComboBox;
    // The order matters: language() reads index 1 as German.
    language_box->addItems({QStringLiteral("English"), QStringLiteral("German")});
    language_box->setAccessibleName(QStringLiteral("Language"));
    auto *language_label = new QLabel(QStringLiteral("Compare with &language:"));
    // The buddy makes the label's underlined letter, Alt+L, move the focus to the box.
    language_label->setBuddy(language_box);
    status = new QLabel;
    status->setAccessibleName(QStringLiteral("Frequencies status"));
    // A refusal wraps rather than widening the Lab.
    status->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(language_label);
    top->addWidget(language_box);
    top->addWidget(status, 1);

    counts_chart = new BarChart(QStringLiteral("Letter counts"), Qt::Horizontal);
    auto *legend = new QLabel(QStringLiteral(
        "Filled bars: the text's letter counts. Outlined bars: the counts expected of the "
        "language in a text as long."));
    legend->setWordWrap(true);
    coincidence_chart = new ScaleChart(QStringLiteral("Index of coincidence"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(counts_chart, 1);
    layout->addWidget(legend);
    layout->addWidget(coincidence_chart);
    layout->addWidget(make_numbers());

    // Created after all the charts and boxes, because refresh() writes to them through their
    // pointers without checking.
    follower_ = new TextFollower(text_, this, [this] { refresh(); });
    connect(language_box, qOverload<int>(&QComboBox::currentIndexChanged), follower_,
            &TextFollower::changed);
}

// Sets the six box pointers as well as building the group, so it has to run before refresh() or
// clear() is called.
QWidget *FrequenciesTab::make_numbers()
{
    auto *group = new QGroupBox(QStringLiteral("Numbers"));
    auto *form = new QFormLayout(group);
    letters_box = number_box(QStringLiteral("Letters"));
    coincidence_box = number_box(QStringLiteral("Index of coincidence"));
    chi_squared_box = number_box(QStringLiteral("Chi-squared"));
    entropy_box = number_box(QStringLiteral("Entropy"));
    bigrams_box = number_box(QStringLiteral("Commonest bigrams"));
    trigrams_box = number_box(QStringLiteral("Commonest trigrams"));
    form->addRow(QStringLiteral("Letters A to Z:"), letters_box);
    form->addRow(QStringLiteral("Index of coincidence:"), coincidence_box);
    form->addRow(QStringLiteral("Chi-squared against the language:"), chi_squared_box);
    form->addRow(QStringLiteral("Entropy:"), entropy_box);
    form->addRow(QStringLiteral("Commonest bigrams:"), bigrams_box);
    form->addRow(QStringLiteral("Commonest trigrams:"), trigrams_box);
    return group;
}

analysis::Language FrequenciesTab::language() const
{
    // Any index but 1 counts as English, including the -1 of a box with nothing selected.
    return language_box->currentIndex() == 1 ? analysis::Language::German
                                             : analysis::Language::English;
}

// Empties every output, so that numbers of an earlier text do not stay beside the refusal. The
// reason also stands in for both charts' descriptions.
void FrequenciesTab::clear(const QString &why)
{
    status->setText(why);
    counts_chart->set_data({}, why);
    // These are the same three numbers that refresh() passes; change them in both places.
    coincidence_chart->set_marks(std::nullopt, {}, 0.03, 0.08, 4, why);
    for (QLineEdit *box :
         {letters_box, coincidence_box, chi_squared_box, entropy_box, bigrams_box, trigrams_box})
        box->clear();
}

void FrequenciesTab::refresh()
{
    // Reads the whole text anew each time; nothing is carried over from the last call but the
    // widgets themselves.
    const auto read = actions::text_statistics(text_->toPlainText(), language());
    if (!read) {
        clear(actions::shortened_quotes(read.error().text));
        return;
    }
    const actions::TextStatistics &stats = read.value();
    const QString language = language_words(stats.language);
    // Three lists in step: entry i of each belongs to the same letter, so they must be filled
    // together.
    BarChartData bars;
    for (std::size_t i = 0; i < 26; ++i) {
        bars.labels << letter(i);
        bars.values.push_back(double(stats.counts[i]));
        bars.expected.push_back(stats.expected_counts[i]);
    }
    // The bars are moved away and not used again; the description is built from the statistics, so
    // it does not matter which argument is evaluated first.
    counts_chart->set_data(std::move(bars), counts_description(stats));

    // The index compares pairs of letters, so a text of one letter has none. The words shown
    // instead go into both the number box and the chart's description.
    const QString ioc = stats.index_of_coincidence
                            ? QString::number(*stats.index_of_coincidence, 'f', 4)
                            : QStringLiteral("none (one letter)");
    // Left empty when there is no index, so the scale still shows the marks for random letters and
    // the language, without one for the text.
    std::optional<ScaleChart::Mark> mark;
    if (stats.index_of_coincidence)
        mark = ScaleChart::Mark{QStringLiteral("This text"), *stats.index_of_coincidence};
    coincidence_chart->set_marks(
        mark,
        {{QStringLiteral("Random"), actions::kRandomIndexOfCoincidence},
         {language, stats.language_index_of_coincidence}},
        0.03, 0.08, 4,
        QStringLiteral("Index of coincidence: this text %1, %2 %3, random letters %4.")
            .arg(ioc, language)
            .arg(stats.language_index_of_coincidence, 0, 'f', 4)
            .arg(actions::kRandomIndexOfCoincidence, 0, 'f', 4));

    status->setText(QStringLiteral("%1 letters against %2.").arg(stats.letters).arg(language));
    letters_box->setText(QString::number(stats.letters));
    coincidence_box->setText(ioc);
    // Unlike the index of coincidence, this and the entropy are plain numbers, so they need no
    // test before they are shown.
    chi_squared_box->setText(QString::number(stats.chi_squared, 'f', 2));
    entropy_box->setText(QStringLiteral("%1 bits per letter").arg(stats.entropy_bits, 0, 'f', 3));
    bigrams_box->setText(ngrams_text(stats.bigrams));
    trigrams_box->setText(ngrams_text(stats.trigrams));
}

}  // namespace cipherdesk::ui
