// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/break_tab.h"

#include "actions/messages.h"
#include "windows/lab/lab_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace cipherdesk::ui {

namespace {

// Searches for the key of a rotor machine from a ciphertext and whatever settings are known, and
// shows the best key, plaintext and score as they improve. Starting a search copies the fields and
// the text, so the search function itself reads no widget; it returns a closure that puts the
// outcome on view. Progress reports fill the same boxes and chart that the final result then
// overwrites. The found key is empty from the start of a search until one succeeds, and opening it
// in another window depends on that.
constexpr double kOurSeconds = 60;       // as cipherdesk-cli enigma break takes by default
constexpr double kWartimeSeconds = 600;  // the Enigma I's
constexpr double kM3Seconds = 1800;      // a pass over the M3's 336 wheel orders takes minutes

QLabel *buddy_label(const QString &text, QWidget *buddy)
{
    // The buddy gives the ampersand in the text its effect: Alt with the marked letter moves the
    // focus to the box.
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QLineEdit *setting_box(const QString &name, const QString &unknown)
{
    auto *box = new QLineEdit;
    box->setAccessibleName(name);
    box->setPlaceholderText(unknown);
    return box;
}

// "1.23 M", "45.6 k": a rate short enough for the status line.
QString short_number(double value)
{
    // The value is compared before rounding: 1234567 gives "1.23 M", 999 stays "999", and 999960
    // is still under a million and shows as "1000.0 k".
    if (value >= 1e6)
        return QStringLiteral("%1 M").arg(value / 1e6, 0, 'f', 2);
    if (value >= 1e3)
        return QStringLiteral("%1 k").arg(value / 1e3, 0, 'f', 1);
    return QString::number(value, 'f', 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The chart of the best score

ScoreChart::ScoreChart(QWidget *parent)
    : DrawnControl(QStringLiteral("Best score over time"), {420, 160}, {200, 100}, parent)
{
    // Gives the chart its "No search yet." description before a point has come in.
    describe();
}

void ScoreChart::clear()
{
    points_.clear();
    describe();
    update();
}

void ScoreChart::add(double seconds, double score)
{
    // A score that holds moves the end of its flat stretch on instead of adding a point.
    const std::size_t n = points_.size();
    // A flat stretch needs two points, its start and its end, so the end moves only when the last
    // two already have this score. Reports of 5 at 1 s, 2 s and 3 s leave points at 1 s and 3 s; a
    // 7 at 4 s is then added. A long search that finds nothing better thus does not make the list
    // grow.
    if (n >= 2 && points_[n - 1].second == score && points_[n - 2].second == score)
        points_.back().first = seconds;
    else
        points_.emplace_back(seconds, score);
    describe();
    update();
}

// Puts the line into words for a screen reader, and has to run after each change of the points.
void ScoreChart::describe()
{
    if (points_.empty()) {
        setAccessibleDescription(QStringLiteral("No search yet."));
        return;
    }
    // Every rise of the score, and the last point: what the line shows.
    QStringList rises;
    // Lower than any finite score, so the first point counts as a rise.
    double last = -HUGE_VAL;
    bool last_shown = false;
    for (const auto &[seconds, score] : points_) {
        last_shown = score > last;
        if (last_shown)
            rises << QStringLiteral("%1 at %2 s").arg(score, 0, 'f', 1).arg(seconds, 0, 'f', 1);
        // Follows the previous point rather than the highest so far, so a score that drops and
        // climbs again is listed as a rise again.
        last = score;
    }
    // The last point too, where the line ends, when it is no rise (a result scored below a
    // point the progress reported).
    if (!last_shown)
        rises << QStringLiteral("the result %1 at %2 s")
                     .arg(points_.back().second, 0, 'f', 1)
                     .arg(points_.back().first, 0, 'f', 1);
    constexpr int kShown = 30;
    // Keeps the newest entries, the result's included: of 42, the first 12 are dropped and counted
    // in the text, and 30 are read out.
    const int dropped = std::max(0, static_cast<int>(rises.size()) - kShown);
    const QStringList shown = rises.mid(dropped);
    setAccessibleDescription(
        QStringLiteral("Best score over time, up to %1 s. The score rose to: %2%3.")
            .arg(points_.back().first, 0, 'f', 1)
            .arg(dropped > 0 ? QStringLiteral("(%1 earlier rises) ").arg(dropped) : QString(),
                 shown.join(QStringLiteral("; "))));
}

void ScoreChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const QFontMetrics metrics(font());
    const qreal margin = metrics.height() * 0.5;
    // Leaves room on the left for a score as wide as the sample and below for the time. Both come
    // from the font's measures, so a larger font gets more room.
    const QRectF plot(margin + metrics.horizontalAdvance(QStringLiteral("-0000.0")), margin,
                      width() - 2 * margin - metrics.horizontalAdvance(QStringLiteral("-0000.0")),
                      height() - 2 * margin - metrics.height());
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(plot);
    painter.setPen(colours.color(QPalette::Text));
    if (points_.empty() || plot.width() < 10 || plot.height() < 10) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("The best score shows here."));
        return;
    }
    double low = points_.front().second;
    double high = low;
    for (const auto &point : points_) {
        low = std::min(low, point.second);
        high = std::max(high, point.second);
    }
    // Equal scores would make the height a division by zero. The range is widened downwards to 1,
    // so a lone score of 5 is drawn at the top of a scale from 4 to 5.
    if (high - low < 1)
        low = high - 1;
    // The time axis starts at 0, not at the first point. The small floor avoids dividing by zero
    // when the last report came at 0 s.
    const double span = std::max(points_.back().first, 0.001);
    // Widget heights grow downwards, so the score's share is taken off the bottom: on a scale from
    // 10 to 20, a 15 lands halfway up.
    auto at = [&](const std::pair<double, double> &p) {
        return QPointF(plot.left() + plot.width() * p.first / span,
                       plot.bottom() - plot.height() * (p.second - low) / (high - low));
    };
    painter.drawText(QRectF(0, plot.top(), plot.left() - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignTop, QString::number(high, 'f', 1));
    painter.drawText(QRectF(0, plot.bottom() - metrics.height(), plot.left() - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignBottom, QString::number(low, 'f', 1));
    painter.drawText(QRectF(plot.left(), plot.bottom(), plot.width(), metrics.height() + margin),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 s").arg(points_.back().first, 0, 'f', 1));
    QPainterPath line(at(points_.front()));
    for (std::size_t i = 1; i < points_.size(); ++i) {
        // A step: the best score holds until the next report.
        line.lineTo(at({points_[i].first, points_[i - 1].second}));
        line.lineTo(at(points_[i]));
    }
    painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
    painter.drawPath(line);
    // The control paints its whole face itself, so it has to draw its own sign of focus too.
    if (hasFocus()) {
        painter.setPen(QPen(colours.color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

// ---------------------------------------------------------------------------------------
// The tab

BreakTab::BreakTab(QPlainTextEdit *text_under_study, QWidget *parent)
    : QWidget(parent), text_(text_under_study)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->addWidget(make_settings());
    column->addWidget(make_search());
    column->addWidget(make_outcome(), 1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area out of the Tab order, which then goes from box to box.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(inner);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Must come after the three groups are built: it sets the seconds box and shows or hides the
    // two buttons, which the later groups make.
    machine_chosen();
}

// The running search holds a pointer to this tab. Its thread must have ended before the members
// go, right after this body, and the child widgets, in the base class's destructor.
BreakTab::~BreakTab()
{
    // Before any box goes: the search's thread ends here.
    controls_->worker()->stop_and_wait();
}

QWidget *BreakTab::make_settings()
{
    auto *group = new QGroupBox(QStringLiteral("Machine and known settings"));
    auto *form = new QFormLayout(group);
    machine_box = new QComboBox;
    // The order carries meaning: start_break casts the index to BreakMachine, and machine_chosen
    // takes 0 for our machine and 2 and up for the larger searches.
    machine_box->addItems({QStringLiteral("Our rotor machine"), QStringLiteral("Enigma I"),
                           QStringLiteral("M3"), QStringLiteral("M4")});
    machine_box->setAccessibleName(QStringLiteral("Machine to break"));
    language_box = new QComboBox;
    // Filled in the order of language_entries(), because start_break looks the language up by the
    // box's index.
    for (const actions::LanguageEntry &entry : actions::language_entries())
        language_box->addItem(entry.text);
    language_box->setAccessibleName(QStringLiteral("Language of the plaintext"));
    form->addRow(buddy_label(QStringLiteral("M&achine:"), machine_box), machine_box);
    form->addRow(buddy_label(QStringLiteral("Lang&uage:"), language_box), language_box);

    const QString unknown = QStringLiteral("unknown: searched");
    rotors_box = setting_box(QStringLiteral("Known rotors"), unknown);
    reflector_box = setting_box(QStringLiteral("Known reflector"), unknown);
    count_box = setting_box(QStringLiteral("Letters enciphered before"),
                            QStringLiteral("0: a fresh window"));
    rings_box = setting_box(QStringLiteral("Known rings"), unknown);
    start_box = setting_box(QStringLiteral("Known start"), unknown);
    plugs_box = setting_box(QStringLiteral("Known plugs"),
                            QStringLiteral("pairs known, for example AV BS; the rest searched"));
    // Label and box go into the list together so that a row is hidden as a whole. A null list
    // marks a row that stays visible for every machine.
    auto add = [form](const QString &label, QLineEdit *box, std::vector<QWidget *> *rows) {
        QLabel *text = buddy_label(label, box);
        form->addRow(text, box);
        if (rows) {
            rows->push_back(text);
            rows->push_back(box);
        }
    };
    add(QStringLiteral("R&otors:"), rotors_box, nullptr);
    add(QStringLiteral("R&eflector:"), reflector_box, nullptr);
    add(QStringLiteral("&Letters before:"), count_box, &our_rows_);
    add(QStringLiteral("Rin&gs:"), rings_box, &wartime_rows_);
    add(QStringLiteral("&Start:"), start_box, &wartime_rows_);
    add(QStringLiteral("P&lugs:"), plugs_box, &wartime_rows_);
    // Connected after the items are in. Adding them already changes the index, and at that point
    // machine_chosen would reach for boxes not yet made.
    connect(machine_box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BreakTab::machine_chosen);
    return group;
}

QWidget *BreakTab::make_search()
{
    auto *group = new QGroupBox(QStringLiteral("Search"));
    auto *layout = new QVBoxLayout(group);
    controls_ = new SearchControls(
        {QStringLiteral("T&hreads:"), QStringLiteral("Secon&ds at most:"), QStringLiteral("Brea&k"),
         QStringLiteral("Share of the keys searched"), QStringLiteral("Search status")},
        this);
    // These are second names for the widgets that the controls hold, so that the tab can use them
    // directly.
    threads_box = controls_->threads_box;
    seconds_box = controls_->seconds_box;
    break_button = controls_->start_button;
    stop_button = controls_->stop_button;
    progress_bar = controls_->progress_bar;
    status = controls_->status;
    seed_box = new QSpinBox;
    seed_box->setRange(0, 1000000000);
    // A fixed starting value: pressing Break again without touching the box passes the same seed.
    seed_box->setValue(1);
    seed_box->setAccessibleName(QStringLiteral("Random seed"));
    controls_->add_to(layout, {},
                      {buddy_label(QStringLiteral("Random seed:"), seed_box), seed_box});
    progress_bar->setValue(0);
    status->setText(QStringLiteral("Type or paste a ciphertext above, then Break."));
    connect(break_button, &QPushButton::clicked, this, &BreakTab::start_break);
    connect(controls_, &SearchControls::progressed, this, &BreakTab::show_progress);
    return group;
}

QWidget *BreakTab::make_outcome()
{
    auto *group = new QGroupBox(QStringLiteral("Best so far"));
    auto *layout = new QVBoxLayout(group);
    auto *form = new QFormLayout;
    key_box = new QLineEdit;
    key_box->setReadOnly(true);
    key_box->setAccessibleName(QStringLiteral("Best key"));
    form->addRow(buddy_label(QStringLiteral("Ke&y:"), key_box), key_box);
    layout->addLayout(form);
    auto *texts = new QHBoxLayout;
    plaintext_box = new QPlainTextEdit;
    plaintext_box->setReadOnly(true);
    plaintext_box->setTabChangesFocus(true);
    plaintext_box->setAccessibleName(QStringLiteral("Best plaintext"));
    // The wartime search's first step ranks positions by their letters' statistics alone, so
    // for a while there is no scored key to show.
    key_box->setPlaceholderText(QStringLiteral("none yet"));
    plaintext_box->setPlaceholderText(
        QStringLiteral("The best plaintext so far shows here as the score climbs. The wartime "
                       "search first ranks every start position by how often its letters repeat "
                       "and how common they are, which takes a while; its best keys are then "
                       "scored and climbed."));
    chart = new ScoreChart;
    auto *left = new QVBoxLayout;
    left->addWidget(buddy_label(QStringLiteral("Plainte&xt:"), plaintext_box));
    left->addWidget(plaintext_box, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(buddy_label(QStringLiteral("Score o&ver time:"), chart));
    right->addWidget(chart, 1);
    texts->addLayout(left, 3);
    texts->addLayout(right, 2);
    layout->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    // Both buttons carry the same Alt key. That does not clash, as machine_chosen keeps just one
    // of them visible.
    open_machine_button = new QPushButton(QStringLiteral("Ope&n in Machine tab"));
    open_enigma_button = new QPushButton(QStringLiteral("Ope&n in Enigma window"));
    open_machine_button->setEnabled(false);
    open_enigma_button->setEnabled(false);
    buttons->addWidget(open_machine_button);
    buttons->addWidget(open_enigma_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Both lead to open_key, which goes by the kind of key found and not by the button pressed.
    connect(open_machine_button, &QPushButton::clicked, this, &BreakTab::open_key);
    connect(open_enigma_button, &QPushButton::clicked, this, &BreakTab::open_key);
    return group;
}

void BreakTab::machine_chosen()
{
    const bool ours = machine_box->currentIndex() == 0;
    for (QWidget *w : our_rows_)
        w->setVisible(ours);
    for (QWidget *w : wartime_rows_)
        w->setVisible(!ours);
    rotors_box->setPlaceholderText(ours ? QStringLiteral("unknown: searched (rotor 1 first, "
                                                         "for example I II III)")
                                        : QStringLiteral("unknown: searched (left to right, "
                                                         "for example II IV V; on the M4 the "
                                                         "Greek wheel first, Beta II IV I)"));
    const int m3 = 2;  // the list's third machine, and the M4 after it: the larger searches
    // Gives 60 s for index 0, 600 s for index 1 and 1800 s for 2 and 3. A limit the user typed is
    // replaced whenever the machine changes.
    seconds_box->setValue(ours                                ? kOurSeconds
                          : machine_box->currentIndex() >= m3 ? kM3Seconds
                                                              : kWartimeSeconds);
    // One of the two at a time: the key of the machine chosen opens where that machine is.
    open_machine_button->setVisible(!ours);
    open_enigma_button->setVisible(ours);
}

void BreakTab::start_break()
{
    if (searching())
        return;
    // Filled by position, so the order must be that of the struct's members; the boxes are all
    // text, and a swap would still compile.
    const actions::BreakFields fields{
        static_cast<actions::BreakMachine>(machine_box->currentIndex()),
        rotors_box->text(),
        reflector_box->text(),
        count_box->text(),
        rings_box->text(),
        start_box->text(),
        plugs_box->text()};
    const auto settings = actions::read_break_fields(fields);
    // Leaves before anything is cleared, so a mistyped setting does not cost the user the result
    // on view.
    if (!settings) {
        status->setText(actions::shortened_quotes(settings.error().text));
        return;
    }
    const analysis::LanguageChoice language =
        actions::language_entries()[static_cast<std::size_t>(language_box->currentIndex())]
            .language;
    analysis::SearchRun run;
    run.seed = static_cast<std::uint64_t>(seed_box->value());
    // Kept for the whole search, since the text box may be edited meanwhile: show_progress lays
    // the plaintext out by it, and open_key passes it on.
    ciphertext_ = text_->toPlainText();
    // The old result goes before the new search starts. Should that search fail, open_key has
    // nothing to open and both buttons stay disabled.
    found_.reset();
    chart->clear();
    key_box->clear();
    plaintext_box->clear();
    open_machine_button->setEnabled(false);
    open_enigma_button->setEnabled(false);
    // The search function gets its own copy, so it need not read the member while it works.
    const QString text = ciphertext_;
    controls_->start(
        run,
        [this, text, settings = settings.value(),
         language](const analysis::SearchRun &r) -> std::function<void()> {
            // The long part, with values captured at the start and no widget touched. What has to
            // touch them is packed into the closure returned below, which owns the outcome.
            auto outcome = actions::run_break(text, settings, language, r);
            return
                [this, outcome = std::move(outcome), language] { show_found(outcome, language); };
        },
        QStringLiteral("Searching\u2026"));
}

void BreakTab::stop_break()
{
    controls_->stop();
}

void BreakTab::show_progress(const analysis::SearchProgress &progress)
{
    const double rate = actions::trial_rate(progress);
    status->setText(
        QStringLiteral("%1 trials a second; %2 s left; %3 trials in %4 s; best score %5")
            .arg(short_number(rate))
            .arg(actions::seconds_left(progress, controls_->limit()), 0, 'f', 0)
            .arg(progress.trials)
            .arg(progress.seconds, 0, 'f', 1)
            .arg(actions::shown_score(progress.best_score), 0, 'f', 1));
    // Until a first key has been scored there is just the status line to renew; chart, key and
    // plaintext wait.
    if (progress.best_plaintext.isEmpty())
        return;
    // Only what changed is set again, so that the window repaints little while the search
    // has the cores.
    chart->add(progress.seconds, actions::shown_score(progress.best_score));
    const QString key = actions::progress_key_options(progress);
    if (key != key_box->text())
        key_box->setText(key);
    // Laid out by the ciphertext as it was when the search began, not by what the text box holds
    // now.
    const QString plain = actions::laid_out(ciphertext_, progress.best_plaintext);
    if (plain != plaintext_box->toPlainText())
        plaintext_box->setPlainText(plain);
}

void BreakTab::show_found(const Result<actions::BreakFound, Message> &outcome,
                          const analysis::LanguageChoice &language)
{
    // A failure leaves the found key empty and the buttons disabled, as start_break set them;
    // boxes and chart keep what the last progress report put there.
    if (!outcome) {
        status->setText(actions::shortened_quotes(outcome.error().text));
        return;
    }
    const actions::BreakFound &found = outcome.value();
    found_ = found;
    // A search over in no measurable time would divide by zero, so its rate is given as 0.
    // Otherwise 90000 trials in 2 s give 45000, shown as "45.0 k".
    const double rate = found.seconds > 0 ? static_cast<double>(found.trials) / found.seconds : 0;
    status->setText(QStringLiteral("%1: %2 trials in %3 s (%4 a second); best score %5.%6")
                        .arg(found.complete ? QStringLiteral("The search ran to its end")
                                            : QStringLiteral("Stopped: the best found so far"),
                             QString::number(found.trials))
                        .arg(found.seconds, 0, 'f', 1)
                        .arg(short_number(rate))
                        .arg(actions::shown_score(found.score), 0, 'f', 1)
                        .arg(actions::language_sentence(found.language, language)));
    controls_->ended(found.complete);
    // Closes the line at the final time. This score may be below the last one reported, which the
    // chart's description then names as the result.
    chart->add(found.seconds, actions::shown_score(found.score));
    key_box->setText(found.key_options);
    plaintext_box->setPlainText(found.plaintext);
    // Each button needs its own kind of key. If the user switches between our machine and a
    // wartime one after a result, the button that appears is therefore disabled.
    open_machine_button->setEnabled(found.wartime_key.has_value());
    open_enigma_button->setEnabled(found.rotor_key.has_value());
}

void BreakTab::open_key()
{
    if (!found_)
        return;
    // The key itself decides where to go, so a machine chosen since the search makes no
    // difference. The rotor machine's key travels with the count of letters before and the
    // ciphertext that was searched.
    if (found_->wartime_key)
        open_lab_with_wartime_key(*found_->wartime_key);
    else if (found_->rotor_key)
        open_enigma_window_with_key(actions::rotor_key_texts(*found_->rotor_key),
                                    found_->count_before, ciphertext_, window());
}

}  // namespace cipherdesk::ui
