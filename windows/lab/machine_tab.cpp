// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/machine_tab.h"

#include "actions/lab_actions.h"
#include "actions/messages.h"
#include "actions/wartime_actions.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace cipherdesk::ui {

namespace {

using wartime::kThin;

// Runs a simulated Enigma from on-screen settings, letter by letter from a keyboard or over the
// whole text under study, and compares it with this program's own rotor machine. The boxes and
// rotor windows are the source of the settings: a change to them goes to apply_settings, which
// builds machine_ afresh or empties it on a refusal. press_key and encipher work on machine_, then
// show_windows copies its positions back to the drawings. filling_ keeps apply_settings from
// running while fill_choices or set_settings changes several boxes. Arrays of four are indexed by
// wheel place, thin wheel first.
const std::array<QString, 4> kPlaces = {QStringLiteral("Thin wheel"), QStringLiteral("Left rotor"),
                                        QStringLiteral("Middle rotor"),
                                        QStringLiteral("Right rotor")};
const std::array<QString, 4> kRingNames = {
    QStringLiteral("Thin wheel's ring"), QStringLiteral("Left ring"), QStringLiteral("Middle ring"),
    QStringLiteral("Right ring")};

// Takes 0 to 25, giving A to Z; the range is not checked here.
QChar letter(int index)
{
    return QChar(static_cast<char16_t>(u'A' + index));
}

// The cast holds only while the box lists the models in the order of wartime::Model, so a new
// model needs the same place in both.
wartime::Model model_of(const QComboBox *box)
{
    return static_cast<wartime::Model>(box->currentIndex());
}

QStringList wheel_names(bool thin, wartime::Model model)
{
    QStringList names;
    if (thin)
        return {wartime::wheel_name(wartime::Wheel::Beta),
                wartime::wheel_name(wartime::Wheel::Gamma)};
    const int last = model == wartime::Model::I ? 4 : 7;
    for (int w = 0; w <= last; ++w)
        names << wartime::wheel_name(static_cast<wartime::Wheel>(w));
    return names;
}

void select_text(QComboBox *box, const QString &text)
{
    // MatchFixedString compares whole texts without regard to case. A text that isn't in the list
    // leaves the selection as it was.
    const int at = box->findText(text, Qt::MatchFixedString);
    if (at >= 0)
        box->setCurrentIndex(at);
}

QLabel *buddy_label(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// A row of group boxes side by side, flush with the tab's edges.
QHBoxLayout *new_row(QWidget *&row)
{
    // The widget goes back through the reference for the caller to place, and its layout is the
    // return value for the caller to fill.
    row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Letters in groups of five, as messages were written.
QString grouped(const QString &letters)
{
    QString out;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        // The space goes before every sixth letter, so there is none at either end: ABCDEFG
        // becomes "ABCDE FG".
        if (i > 0 && i % 5 == 0)
            out += QLatin1Char(' ');
        out += letters.at(i);
    }
    return out;
}

}  // namespace

MachineTab::MachineTab(QPlainTextEdit *text_under_study, QWidget *parent)
    : QWidget(parent), text_(text_under_study)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->addWidget(make_settings());
    column->addWidget(make_keyboard(), 3);
    column->addWidget(make_texts(), 2);

    // Small screens scroll; larger windows give the drawings the room.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // the controls inside take the focus
    scroll->setWidget(inner);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // This has to wait for all three make_ calls: apply_settings, which set_settings ends in, also
    // writes to path_drawing, and that is made in make_keyboard.
    fill_choices();
    set_settings(wartime::Model::I, QStringLiteral("I II III"), QStringLiteral("B"), QString(),
                 QString(), QString());
}

QWidget *MachineTab::make_settings()
{
    auto *group = new QGroupBox(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(group);
    auto *top = new QHBoxLayout;
    model_box = new QComboBox;
    model_box->addItems({QStringLiteral("Enigma I"), QStringLiteral("M3"), QStringLiteral("M4")});
    model_box->setAccessibleName(QStringLiteral("Model"));
    reflector_box = new QComboBox;
    reflector_box->setAccessibleName(QStringLiteral("Reflector"));
    plugs_box = new QLineEdit;
    plugs_box->setAccessibleName(QStringLiteral("Plugs"));
    plugs_box->setPlaceholderText(QStringLiteral("pairs, for example AV BS CG"));
    top->addWidget(buddy_label(QStringLiteral("&Model:"), model_box));
    top->addWidget(model_box);
    top->addWidget(buddy_label(QStringLiteral("Re&flector:"), reflector_box));
    top->addWidget(reflector_box);
    top->addWidget(buddy_label(QStringLiteral("&Plugs:"), plugs_box));
    top->addWidget(plugs_box, 1);
    layout->addLayout(top);

    auto *wheels = new QHBoxLayout;
    for (std::size_t k = 0; k < 4; ++k) {
        // One column per wheel, hidden whole for the thin wheel of the three-rotor models.
        places_[k] = new QWidget;
        auto *place = new QVBoxLayout(places_[k]);
        place->setContentsMargins(0, 0, 0, 0);
        wheel_boxes[k] = new QComboBox;
        wheel_boxes[k]->setAccessibleName(kPlaces[k]);
        ring_boxes[k] = new QComboBox;
        ring_boxes[k]->setAccessibleName(kRingNames[k]);
        // The item's index is the ring setting counted from 0, which apply_settings and
        // set_settings rely on; the number shown counts from 1, so index 0 reads "Ring A (01)" and
        // index 25 "Ring Z (26)".
        for (int r = 0; r < 26; ++r)
            ring_boxes[k]->addItem(
                QStringLiteral("Ring %1 (%2)").arg(letter(r)).arg(r + 1, 2, 10, QLatin1Char('0')));
        rotor_windows[k] = new RotorWindow(kPlaces[k] + QStringLiteral(" window"));
        place->addWidget(buddy_label(kPlaces[k] + QLatin1Char(':'), wheel_boxes[k]));
        auto *choices = new QHBoxLayout;
        choices->addWidget(wheel_boxes[k], 1);
        choices->addWidget(ring_boxes[k], 1);
        place->addLayout(choices);
        place->addWidget(rotor_windows[k], 1);
        wheels->addWidget(places_[k], 1);
        // qOverload names the int version because Qt 5 also has one that sends the text.
        // apply_settings takes no argument and reads the boxes itself.
        connect(wheel_boxes[k], qOverload<int>(&QComboBox::currentIndexChanged), this,
                &MachineTab::apply_settings);
        connect(ring_boxes[k], qOverload<int>(&QComboBox::currentIndexChanged), this,
                &MachineTab::apply_settings);
        connect(rotor_windows[k], &RotorWindow::turned, this, &MachineTab::window_turned);
    }
    layout->addLayout(wheels, 1);

    auto *bottom = new QHBoxLayout;
    reset_button = new QPushButton(QStringLiteral("&Back to start"));
    status = new QLabel;
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->setAccessibleName(QStringLiteral("Machine status"));
    bottom->addWidget(reset_button);
    bottom->addWidget(status, 1);
    layout->addLayout(bottom);

    // The lists are refilled first, so that apply_settings reads wheels and a reflector from the
    // new model's own choices.
    connect(model_box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        fill_choices();
        apply_settings();
    });
    connect(reflector_box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MachineTab::apply_settings);
    connect(plugs_box, &QLineEdit::textChanged, this, &MachineTab::apply_settings);
    connect(reset_button, &QPushButton::clicked, this, &MachineTab::reset_to_start);
    return group;
}

QWidget *MachineTab::make_keyboard()
{
    QWidget *row = nullptr;
    QHBoxLayout *layout = new_row(row);

    auto *keys = new QGroupBox(QStringLiteral("Keyboard and lampboard"));
    auto *keys_layout = new QVBoxLayout(keys);
    lampboard = new Lampboard;
    keys_layout->addWidget(lampboard, 1);
    auto *form = new QFormLayout;
    keys_box = new QLineEdit;
    keys_box->setReadOnly(true);
    keys_box->setAccessibleName(QStringLiteral("Keys pressed"));
    lamps_box = new QLineEdit;
    lamps_box->setReadOnly(true);
    lamps_box->setAccessibleName(QStringLiteral("Lamps lit"));
    form->addRow(buddy_label(QStringLiteral("&Keys pressed:"), keys_box), keys_box);
    form->addRow(buddy_label(QStringLiteral("&Lamps lit:"), lamps_box), lamps_box);
    keys_layout->addLayout(form);
    clear_button = new QPushButton(QStringLiteral("Cl&ear"));
    keys_layout->addWidget(clear_button);
    layout->addWidget(keys, 1);

    auto *path = new QGroupBox(QStringLiteral("The last letter's path"));
    auto *path_layout = new QVBoxLayout(path);
    path_drawing = new WartimePathDrawing;
    path_layout->addWidget(path_drawing);
    layout->addWidget(path, 1);

    connect(lampboard, &Lampboard::key_pressed, this, &MachineTab::press_key);
    // Clears the record and the lamp but leaves the machine alone: the next key goes on from the
    // present windows. Going back to the start is the other button's work.
    connect(clear_button, &QPushButton::clicked, this, [this] {
        keys_box->clear();
        lamps_box->clear();
        lampboard->light(std::nullopt);
    });
    return row;
}

QWidget *MachineTab::make_texts()
{
    QWidget *row = nullptr;
    QHBoxLayout *layout = new_row(row);

    auto *whole = new QGroupBox(QStringLiteral("The text under study"));
    auto *whole_layout = new QVBoxLayout(whole);
    encipher_button = new QPushButton(QStringLiteral("E&ncipher"));
    encipher_button->setToolTip(
        QStringLiteral("Enciphers the text under study from the rotors' present windows"));
    encipher_result = new QPlainTextEdit;
    encipher_result->setReadOnly(true);
    encipher_result->setAccessibleName(QStringLiteral("Enciphered text"));
    whole_layout->addWidget(encipher_button);
    whole_layout->addWidget(encipher_result, 1);
    layout->addWidget(whole, 2);

    auto *both = new QGroupBox(QStringLiteral("Compare with this program's rotor machine"));
    auto *both_layout = new QVBoxLayout(both);
    compare_button = new QPushButton(QStringLiteral("&Compare"));
    compare_button->setToolTip(
        QStringLiteral("Both machines on the letters of the text under study: the same rotors, "
                       "reflector and plugs, rings A A A, start A A A"));
    compare_ours = new QTextEdit;
    compare_wartime = new QTextEdit;
    for (QTextEdit *box : {compare_ours, compare_wartime}) {
        box->setReadOnly(true);
        box->setTabChangesFocus(true);
        // Four lines of letters; a longer text scrolls inside the box.
        box->setMaximumHeight(box->fontMetrics().lineSpacing() * 4 + 2 * box->frameWidth() + 8);
    }
    compare_ours->setAccessibleName(QStringLiteral("This program's machine"));
    compare_wartime->setAccessibleName(QStringLiteral("Wartime machine"));
    // A box rather than a wrapping label: it keeps the tab's height independent of its width.
    compare_reason = new QPlainTextEdit;
    compare_reason->setReadOnly(true);
    compare_reason->setTabChangesFocus(true);
    compare_reason->setAccessibleName(QStringLiteral("Why they differ"));
    compare_reason->setMaximumHeight(compare_reason->fontMetrics().lineSpacing() * 6 +
                                     2 * compare_reason->frameWidth() + 8);
    both_layout->addWidget(compare_button);
    auto *boxes = new QFormLayout;
    boxes->addRow(buddy_label(QStringLiteral("This program's:"), compare_ours), compare_ours);
    boxes->addRow(buddy_label(QStringLiteral("Wartime:"), compare_wartime), compare_wartime);
    boxes->addRow(buddy_label(QStringLiteral("Why:"), compare_reason), compare_reason);
    both_layout->addLayout(boxes, 1);
    layout->addWidget(both, 3);

    connect(encipher_button, &QPushButton::clicked, this, &MachineTab::encipher);
    connect(compare_button, &QPushButton::clicked, this, &MachineTab::compare);
    return row;
}

// Rebuilds the wheel and reflector lists for the model in model_box and keeps each earlier choice
// that the new list still has. It doesn't build a machine; the caller runs apply_settings
// afterwards.
void MachineTab::fill_choices()
{
    // The earlier value is put back at the end rather than false, because set_settings calls this
    // in the middle of its own filling and signals must stay ignored until it is done.
    const bool was_filling = filling_;
    filling_ = true;
    const wartime::Model model = model_of(model_box);
    for (std::size_t k = 0; k < 4; ++k) {
        const QString kept = wheel_boxes[k]->currentText();
        wheel_boxes[k]->clear();
        wheel_boxes[k]->addItems(wheel_names(k == kThin, model));
        // If the eighth wheel was chosen and the model becomes Enigma I, it is no longer listed,
        // and the box stays on the first wheel, which Qt selects when items enter an empty box.
        select_text(wheel_boxes[k], kept);
        const bool shown = k != kThin || model == wartime::Model::M4;
        places_[k]->setVisible(shown);
    }
    const QString kept = reflector_box->currentText();
    reflector_box->clear();
    if (model == wartime::Model::I)
        reflector_box->addItem(QStringLiteral("A"));
    reflector_box->addItems({QStringLiteral("B"), QStringLiteral("C")});
    reflector_box->setToolTip(model == wartime::Model::M4 ? QStringLiteral("The thin reflectors")
                                                          : QString());
    select_text(reflector_box, kept.isEmpty() ? QStringLiteral("B") : kept);
    filling_ = was_filling;
}

// Puts a whole key into the controls at once and then builds the machine from them, so that the
// controls and machine_ agree. The texts are read before a box is touched, because the boxes need
// the wheels, rings and start as separate values.
void MachineTab::set_settings(wartime::Model model, const QString &rotors, const QString &reflector,
                              const QString &rings, const QString &start, const QString &plugs)
{
    auto read = actions::set_wartime_settings(model, rotors, reflector, rings, start, plugs);
    if (!read) {
        // Show what can be shown (the wheels), and let the status line name the refusal.
        read = actions::set_wartime_settings(model, rotors, reflector, QString(), QString(),
                                             QString());
    }
    // Each box changed below would otherwise send a half-filled key to apply_settings.
    filling_ = true;
    model_box->setCurrentIndex(int(model));
    // Called directly because setCurrentIndex sends no signal when the model is already the one
    // shown. The lists must suit the model before the wheels and reflector are selected in them.
    fill_choices();
    if (read) {
        const wartime::Settings &s = read.value().settings();
        for (std::size_t k = 0; k < 4; ++k) {
            select_text(wheel_boxes[k], wartime::wheel_name(s.wheels[k]));
            ring_boxes[k]->setCurrentIndex(s.rings[k]);
            rotor_windows[k]->set_letter(s.start[k]);
        }
        select_text(reflector_box, wartime::reflector_name(s.reflector));
    }
    // The plugs go in as given, even when they were refused, so that apply_settings reads them
    // again and the status line can say what is wrong.
    plugs_box->setText(plugs);
    filling_ = false;
    apply_settings();
}

// Reads the controls as texts, has them checked as one key, and replaces machine_ with a new one.
// The start is whatever the rotor windows show now, not the earlier start: if typing has moved
// them to A A D and a plug is then changed, A A D becomes the start that reset_to_start returns
// to.
void MachineTab::apply_settings()
{
    if (filling_)
        return;
    const wartime::Model model = model_of(model_box);
    QStringList rotors;
    QStringList rings;
    QString start;
    // The three-rotor models begin at place 1 and so leave out the hidden thin wheel. Rotors and
    // rings are joined with spaces, as in "I II III" and "A A A", but the start is run together,
    // as in "AAA".
    for (std::size_t k = model == wartime::Model::M4 ? 0 : 1; k < 4; ++k) {
        rotors << wheel_boxes[k]->currentText();
        rings << QString(letter(ring_boxes[k]->currentIndex()));
        start += letter(rotor_windows[k]->letter());
    }
    auto read = actions::set_wartime_settings(
        model, rotors.join(QLatin1Char(' ')), reflector_box->currentText(),
        rings.join(QLatin1Char(' ')), start, plugs_box->text());
    if (!read) {
        // Without this the keyboard and the buttons would go on using a key that the controls no
        // longer show. The other methods take an empty machine_ to mean that the status line holds
        // a refusal.
        machine_.reset();
        status->setText(actions::shortened_quotes(read.error().text));
        return;
    }
    machine_.emplace(read.value());
    status->setText(QStringLiteral("Ready: type on the keyboard, or press Encipher."));
    // No letter has gone through the new machine yet, so the path of the last one is taken off the
    // drawing.
    path_drawing->show_letter(machine_->settings(), std::nullopt);
    show_windows();
}

// Must follow whatever may move the machine, since apply_settings takes the next start from these
// drawings and not from machine_. The hidden thin wheel's drawing is kept in step as well.
void MachineTab::show_windows()
{
    if (!machine_)
        return;
    const std::array<int, 4> windows = machine_->windows();
    for (std::size_t k = 0; k < 4; ++k) {
        rotor_windows[k]->set_letter(windows[k]);
        rotor_windows[k]->set_notches(
            QString::fromLatin1(wartime::notches(machine_->settings().wheels[k])));
    }
}

void MachineTab::window_turned()
{
    // A window turned by hand is a new start, as an operator sets the day's positions.
    apply_settings();
}

void MachineTab::reset_to_start()
{
    if (!machine_)
        return;
    // The settings keep the start while the windows move on, so the machine needn't be built
    // again. The keys and lamps recorded so far stay in their boxes.
    machine_->set_windows(machine_->settings().start);
    show_windows();
}

void MachineTab::press_key(int key)
{
    if (!machine_) {
        lampboard->light(std::nullopt);
        return;  // the status line already says which setting is refused
    }
    const std::optional<wartime::LetterSteps> steps =
        actions::press_lab_key(*machine_, letter(key));
    // A key that gives no steps leaves the record, the lamp and the drawings as they were.
    if (!steps)
        return;
    auto append = [](QLineEdit *box, int value) {
        QString text = box->text();
        // A full group and its space take six characters, so a remainder of 5 means that the last
        // group is full: "ABCDE" has length 5 and "ABCDE FGHIJ" has 11, and both get a space
        // before the next letter.
        if (!text.isEmpty() && text.size() % 6 == 5)
            text += QLatin1Char(' ');
        box->setText(text + letter(value));
    };
    append(keys_box, steps->input);
    append(lamps_box, steps->output);
    lampboard->light(steps->output);
    path_drawing->show_letter(machine_->settings(), steps);
    show_windows();
}

void MachineTab::encipher()
{
    if (!machine_) {
        encipher_result->setPlainText(status->text());
        return;
    }
    const actions::Outcome outcome =
        actions::encipher_wartime_text(*machine_, text_->toPlainText());
    encipher_result->setPlainText(outcome ? outcome.value()
                                          : actions::shortened_quotes(outcome.error().text));
    // Called after a refusal too, so that the drawings show the machine's position however the
    // call ended.
    show_windows();
}

void MachineTab::compare()
{
    if (!machine_) {
        compare_reason->setPlainText(status->text());
        return;
    }
    // Passes the settings and not the machine, so the positions reached by typing play no part in
    // the comparison.
    const auto outcome = actions::compare_machines(machine_->settings(), text_->toPlainText());
    if (!outcome) {
        // Removes the texts of an earlier comparison, which would otherwise stand beside a reason
        // that isn't about them.
        compare_ours->clear();
        compare_wartime->clear();
        compare_reason->setPlainText(actions::shortened_quotes(outcome.error().text));
        return;
    }
    const actions::MachineComparison &c = outcome.value();
    show_comparison_texts(c.ours, c.wartime, c.differences);
    // Tested before the differences: with no letters there would be none to find, and the boxes
    // would claim that the machines agree on every letter.
    if (c.letters.isEmpty())
        compare_reason->setPlainText(QStringLiteral("The text under study has no letters A to Z."));
    else if (c.differences.empty())
        compare_reason->setPlainText(QStringLiteral("The two machines agree on every letter.\n") +
                                     c.stepping);
    else
        compare_reason->setPlainText(QStringLiteral("%1 of %2 letters differ. %3\n%4")
                                         .arg(c.differences.size())
                                         .arg(c.letters.size())
                                         .arg(c.first_difference, c.stepping));
}

// Shows both texts with the same places marked. Colour alone says nothing to a screen reader, so
// the accessible descriptions carry the letters and the list of places in words.
void MachineTab::show_comparison_texts(const QString &ours, const QString &wartime,
                                       const std::vector<int> &differences)
{
    // The marks take the palette's selection colours, so they follow the desktop's theme.
    const QString mark = QStringLiteral("<span style=\"background-color:%1; color:%2\">%3</span>")
                             .arg(palette().color(QPalette::Highlight).name(),
                                  palette().color(QPalette::HighlightedText).name());
    auto marked = [&](const QString &letters) {
        QString html;
        // next points at the first difference not yet reached, so one pass is enough, but
        // differences must be in rising order without repeats: an index already passed would never
        // match, and nothing after it would be marked. With {2, 6} and ABCDEFG, C and G are
        // marked.
        std::size_t next = 0;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            // i counts letters and not the characters written, so the spaces don't shift the
            // places in differences. The space is added before the mark and stays uncoloured.
            if (i > 0 && i % 5 == 0)
                html += QLatin1Char(' ');
            const bool differs = next < differences.size() && differences[next] == int(i);
            html += differs ? mark.arg(letters.at(i)) : QString(letters.at(i));
            next += differs ? 1 : 0;
        }
        return QStringLiteral("<p style=\"font-family:monospace\">%1</p>").arg(html);
    };
    compare_ours->setHtml(marked(ours));
    compare_wartime->setHtml(marked(wartime));
    QStringList at;
    // Places count from 1 for the reader, so index 2 is read out as letter 3.
    for (const int i : differences)
        at << QString::number(i + 1);
    const QString where =
        differences.empty()
            ? QStringLiteral("No letter differs.")
            : QStringLiteral("Letters that differ: %1.").arg(at.join(QStringLiteral(", ")));
    compare_ours->setAccessibleDescription(grouped(ours) + QLatin1Char(' ') + where);
    compare_wartime->setAccessibleDescription(grouped(wartime) + QLatin1Char(' ') + where);
}

}  // namespace cipherdesk::ui
