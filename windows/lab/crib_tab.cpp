// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/crib_tab.h"

#include "actions/messages.h"
#include "windows/lab/lab_window.h"
#include "windows/qt_compat.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace cipherdesk::ui {

namespace {

constexpr double kCribSeconds = 600;  // as cipherdesk-cli enigma break --crib by default

// Letters are numbered from 0: 0 gives A, 4 gives E, 25 gives Z. The range is not checked, so the
// caller must stay within 0 to 25.
QString letter(int l)
{
    return QString(QChar(static_cast<char16_t>(u'A' + l)));
}

// The letter after & in the text becomes an Alt shortcut that moves the focus to the buddy, so
// these letters must differ across the whole tab. The label has no parent until a layout takes it.
QLabel *buddy_label(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QFont sized(QFont font, qreal pixels, bool bold = false)
{
    // The size is cut to whole pixels, 16.8 to 16, and held at 6 or more because Qt refuses a
    // pixel size of 0.
    font.setPixelSize(std::max(6, static_cast<int>(pixels)));
    font.setBold(bold);
    return font;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The crib under the ciphertext

CribStrip::CribStrip(QWidget *parent)
    : DrawnControl(QStringLiteral("Crib under the ciphertext"), {640, 96}, {200, 72}, parent)
{
    // Extra height would go unused, since the cells stop growing at 28 pixels; extra width shows
    // more letters.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    describe();
}

void CribStrip::show_view(const actions::CribView &view)
{
    view_ = view;
    describe();
    update();
}

qreal CribStrip::cell() const
{
    // The drawing needs 2.6 cells of height: 0.6 for the ticks and one each for the ciphertext and
    // the crib. Dividing by 3.2 leaves some room below. A height of 72 gives cells of 22.5 pixels;
    // a height of 96 would give 30 and is held at 28.
    return std::clamp(height() / 3.2, 12.0, 28.0);
}

// The first ciphertext letter drawn: the crib kept in the middle when the text is wider.
int CribStrip::first_column() const
{
    // At least one column, so that a very narrow strip still has a letter to centre on.
    const int columns = std::max(1, static_cast<int>(width() / cell()));
    const int letters = static_cast<int>(view_.cipher.size());
    if (letters <= columns)
        return 0;
    // With 100 letters, 22 columns and a 13-letter crib at place 50, this is 50 + 6 - 11 = 45, so
    // letters 45 to 66 show with the crib at 50 to 62. The clamp stops the view at either end of
    // the text; its upper bound is above 0 because shorter texts have already returned.
    const int centred = view_.place + static_cast<int>(view_.crib.size()) / 2 - columns / 2;
    return std::clamp(centred, 0, letters - columns);
}

// Puts the drawing into words for screen readers. It reads view_, so it must run after each change
// to it. A negative last_place means that the crib has no place to stand.
void CribStrip::describe()
{
    if (view_.last_place < 0) {
        setAccessibleDescription(QStringLiteral("No crib under the text."));
        return;
    }
    QString under;
    // Needs the whole crib to lie within the ciphertext, so place must never exceed the last place
    // where it fits.
    for (std::size_t i = 0; i < view_.crib.size(); ++i)
        under += letter(view_.cipher[static_cast<std::size_t>(view_.place) + i]);
    QString crib;
    for (const std::uint8_t l : view_.crib)
        crib += letter(l);
    QStringList clashes;
    // A clash is an offset into the crib, not a place in the text, and is read out counting from
    // 1: offset 3 in WETTERBERICHT becomes "T (crib letter 4)".
    for (const int c : view_.clashes)
        clashes << QStringLiteral("%1 (crib letter %2)")
                       .arg(letter(view_.crib[std::size_t(c)]))
                       .arg(c + 1);
    setAccessibleDescription(
        QStringLiteral("Crib %1 at place %2 of %3, under %4. %5 Left and Right move it.")
            .arg(crib)
            .arg(view_.place + 1)
            .arg(view_.last_place + 1)
            .arg(under, clashes.isEmpty()
                            ? QStringLiteral("No letter over itself: the crib may stand here.")
                            : QStringLiteral("Impossible here: %1 over itself.")
                                  .arg(clashes.join(QStringLiteral(", ")))));
}

void CribStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    const qreal size = cell();
    const int first = first_column();
    // Stops at the last letter when the text ends before the strip does; an empty text gives no
    // columns, and the loop below never indexes it.
    const int columns =
        std::min(static_cast<int>(width() / size), static_cast<int>(view_.cipher.size()) - first);
    const qreal tick = size * 0.6;
    // The two sets count differently: `excluded` holds places in the ciphertext, looked up by
    // `at`, while `clashes` holds offsets into the crib, looked up by `offset`.
    const std::set<int> excluded(view_.excluded.begin(), view_.excluded.end());
    const std::set<int> clashes(view_.clashes.begin(), view_.clashes.end());
    painter.setFont(sized(font(), size * 0.6, true));
    for (int c = 0; c < columns; ++c) {
        const int at = first + c;
        const QRectF top(c * size, tick, size, size);
        // A tick above each place where the crib cannot start.
        if (excluded.count(at) != 0) {
            painter.setPen(QPen(colours.color(QPalette::Text), 2));
            painter.drawLine(QPointF(top.center().x(), tick * 0.2),
                             QPointF(top.center().x(), tick * 0.8));
        }
        painter.setPen(colours.color(QPalette::Mid));
        painter.fillRect(top.adjusted(1, 1, -1, -1), colours.color(QPalette::Base));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(top, Qt::AlignCenter, letter(view_.cipher[std::size_t(at)]));
        // Which crib letter stands under this column. Columns left of the crib give a negative
        // offset and those right of it one past its end; both get no lower cell. With the crib at
        // 50, column 52 gives offset 2, its third letter.
        const int offset = at - view_.place;
        if (view_.last_place < 0 || offset < 0 || offset >= static_cast<int>(view_.crib.size()))
            continue;
        const QRectF below(c * size, tick + size, size, size);
        const bool clash = clashes.count(offset) != 0;
        // A clash differs by its swapped colours and by the line through it, so it does not rest
        // on hue alone.
        painter.fillRect(below.adjusted(1, 1, -1, -1),
                         colours.color(clash ? QPalette::Text : QPalette::Highlight));
        painter.setPen(colours.color(clash ? QPalette::Base : QPalette::HighlightedText));
        painter.drawText(below, Qt::AlignCenter, letter(view_.crib[std::size_t(offset)]));
        if (clash) {  // crossed out: this letter would encipher to itself
            painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
            painter.drawLine(below.topLeft() + QPointF(3, 3), below.bottomRight() - QPointF(3, 3));
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(colours.color(QPalette::Highlight), 1, Qt::DotLine));
        // One pixel smaller than the widget, as drawRect with a one-pixel pen draws its right and
        // bottom lines just outside the given size.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Does not change view_ itself. It emits `moved`, the tab works out the new view for that place,
// and show_view brings it back here. Places beyond either end are held at the end, and nothing is
// emitted when the place stays the same.
void CribStrip::move_to(int place)
{
    if (view_.last_place < 0)
        return;
    const int to = std::clamp(place, 0, view_.last_place);
    if (to != view_.place)
        emit moved(to);
}

void CribStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return move_to(view_.place - 1);
    case Qt::Key_Right:
        return move_to(view_.place + 1);
    // Steps past an end are held by move_to: from place 4, ten back is -6 and becomes 0.
    case Qt::Key_PageUp:
        return move_to(view_.place - 10);
    case Qt::Key_PageDown:
        return move_to(view_.place + 10);
    case Qt::Key_Home:
        return move_to(0);
    case Qt::Key_End:
        return move_to(view_.last_place);
    default:
        // Keys the strip does not use go to the base class, which lets them pass on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void CribStrip::mousePressEvent(QMouseEvent *event)
{
    // Takes the focus so that the arrow keys work on the crib right after a click.
    setFocus(Qt::MouseFocusReason);
    drag_x_ = mouse_position(*event).x();
}

void CribStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!drag_x_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Whole letters only: the crib moves one place for each cell dragged.
    const qreal x = mouse_position(*event).x();
    // The cast drops the part cell, in both directions. With cells of 20 pixels a drag of 50 gives
    // 2 steps; the anchor moves on by 40 and the remaining 10 count towards the next step, so slow
    // drags lose nothing. The anchor moves even when the crib is held at an end, so dragging back
    // acts at once.
    const int steps = static_cast<int>((x - *drag_x_) / cell());
    if (steps != 0) {
        *drag_x_ += steps * cell();
        move_to(view_.place + steps);
    }
}

// ---------------------------------------------------------------------------------------
// The menu

MenuGraph::MenuGraph(QWidget *parent)
    : DrawnControl(QStringLiteral("Menu"), {420, 320}, {200, 160}, parent)
{
    setAccessibleDescription(QStringLiteral("No menu: type a crib."));
}

// Keeps its own copy of the menu, so the caller's may change or go afterwards. The description
// carries the same menu as text for those who cannot see the drawing.
void MenuGraph::show_menu(const std::optional<analysis::Menu> &menu)
{
    menu_ = menu;
    setAccessibleDescription(menu ? actions::menu_text(*menu)
                                  : QStringLiteral("No menu: type a crib."));
    update();
}

void MenuGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    if (!menu_ || menu_->letters.empty()) {
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("The crib's menu shows here."));
        return;
    }
    const analysis::Menu &menu = *menu_;
    // The radius of a letter's disc. A graph of 420 by 320 gives 320 / 14 = 22.9, held at 22.
    const qreal node = std::clamp(std::min(width(), height()) / 14.0, 10.0, 22.0);
    const QPointF middle(width() / 2.0, height() / 2.0);
    // The discs' centres lie on a circle drawn in by 1.4 disc radii, so that whole discs fit with
    // a margin: at 420 by 320 it is 160 - 30.8 = 129.2.
    const qreal radius = std::min(width(), height()) / 2.0 - node * 1.4;
    std::map<int, QPointF> at;
    const auto count = static_cast<double>(menu.letters.size());
    for (std::size_t i = 0; i < menu.letters.size(); ++i) {
        // Starts at the top and goes clockwise, because y grows downwards on the screen: four
        // letters stand at the top, right, bottom and left.
        const double angle = 2 * M_PI * static_cast<double>(i) / count - M_PI / 2;
        at[menu.letters[i]] = middle + QPointF(std::cos(angle), std::sin(angle)) * radius;
    }
    // Holds indices into menu.edges, so the edge loop below must go through them in the same
    // order.
    std::set<int> on_loop;
    for (const analysis::MenuLoop &loop : menu.loops)
        on_loop.insert(loop.edges.begin(), loop.edges.end());
    // Edges joining the same two letters bend apart so that each shows.
    std::map<std::pair<int, int>, int> drawn;
    painter.setFont(sized(font(), node * 0.7));
    for (std::size_t e = 0; e < menu.edges.size(); ++e) {
        const analysis::MenuEdge &edge = menu.edges[e];
        // The smaller letter comes first, so that an edge from A to E and one from E to A count as
        // joining the same pair.
        const std::pair<int, int> key{std::min(edge.plain, edge.cipher),
                                      std::max(edge.plain, edge.cipher)};
        // Counts from 0 for each pair of letters. The first edge gets a bend of 0 and is a
        // straight line.
        const int nth = drawn[key]++;
        // Both letters of an edge must be in menu.letters: looking up a missing one would add it
        // to the map at the widget's top left corner, and it would be drawn there as a disc.
        const QPointF a = at[edge.plain];
        const QPointF b = at[edge.cipher];
        const QPointF mid = (a + b) / 2;
        QPointF normal(-(b - a).y(), (b - a).x());
        const qreal length = std::hypot(normal.x(), normal.y());
        // Two ends at the same point give a zero normal, which must not be divided by its length.
        if (length > 0)
            normal /= length;
        // Parallel edges bow out in turn, one side then the other, further each pair.
        const int pair = (nth + 1) / 2;
        const qreal bend = (nth % 2 == 0 ? 1 : -1) * static_cast<qreal>(pair) * node * 0.9;
        const QPointF control = mid + normal * bend;
        QPainterPath path(a);
        path.quadTo(control, b);
        const bool loop = on_loop.count(static_cast<int>(e)) != 0;
        painter.setPen(loop ? QPen(colours.color(QPalette::Highlight), 3)
                            : QPen(colours.color(QPalette::Mid), 1.5));
        painter.drawPath(path);
        // Taken from the curve itself, as the control point lies off it: a quadratic curve passes
        // only half as far from the straight line as its control point does.
        const QPointF label = path.pointAtPercent(0.5);
        const QRectF box(label.x() - node * 0.6, label.y() - node * 0.4, node * 1.2, node * 0.8);
        // Clears the line behind the number so that it can be read.
        painter.fillRect(box, colours.color(QPalette::Base));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, QString::number(edge.offset + 1));
    }
    // The discs come after the edges so that they cover the ends of the lines, which run to the
    // discs' centres.
    painter.setFont(sized(font(), node, true));
    for (const auto &[l, point] : at) {
        const bool centre = l == menu.centre;
        painter.setPen(QPen(colours.color(QPalette::Text), 1.5));
        painter.setBrush(colours.color(centre ? QPalette::Highlight : QPalette::Button));
        painter.drawEllipse(point, node, node);
        painter.setPen(colours.color(centre ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(QRectF(point.x() - node, point.y() - node, 2 * node, 2 * node),
                         Qt::AlignCenter, letter(l));
    }
    if (hasFocus()) {
        // The discs left a brush set, and drawRect would fill the whole graph with it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colours.color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// ---------------------------------------------------------------------------------------
// The tab

CribTab::CribTab(QPlainTextEdit *text_under_study, QWidget *parent)
    : QWidget(parent), text_(text_under_study)
{
    // The make_ methods create the widgets that the connections below use, so they must run first.
    // The scroll area lets the tab shrink below the height its three groups need.
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->addWidget(make_settings());
    column->addWidget(make_alignment(), 2);
    column->addWidget(make_bombe(), 1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area itself is left out of the Tab order, so the focus goes straight from one
    // control to the next.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(inner);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(text_, &QPlainTextEdit::textChanged, this, &CribTab::text_changed);
    connect(crib_box, &QLineEdit::textChanged, this, &CribTab::refresh);
    connect(place_slider, &QSlider::valueChanged, this, &CribTab::move_crib);
    connect(strip, &CribStrip::moved, this, &CribTab::move_crib);
    // The text box may already hold a text, which sends no signal by itself; this call also sets
    // up the slider and the labels.
    text_changed();
}

CribTab::~CribTab()
{
    // Before any box goes: the search's thread ends here.
    controls_->worker()->stop_and_wait();
}

// Of these boxes only the crib is followed as it changes. Model, wheel order, reflector and
// language are read when the bombe starts, so changing them affects the next run only.
QWidget *CribTab::make_settings()
{
    auto *group = new QGroupBox(QStringLiteral("Crib and machine"));
    auto *form = new QFormLayout(group);
    crib_box = new QLineEdit;
    crib_box->setAccessibleName(QStringLiteral("Crib"));
    crib_box->setPlaceholderText(QStringLiteral("words you expect in the plaintext, for example "
                                                "WETTERBERICHT"));
    form->addRow(buddy_label(QStringLiteral("Crib (&words of the plaintext):"), crib_box),
                 crib_box);
    auto *row = new QHBoxLayout;
    model_box = new QComboBox;
    // The order matters: run_bombe turns the index into a machine by adding 1.
    model_box->addItems({QStringLiteral("Enigma I"), QStringLiteral("M3"), QStringLiteral("M4")});
    model_box->setAccessibleName(QStringLiteral("Model"));
    wheels_box = new QLineEdit;
    wheels_box->setAccessibleName(QStringLiteral("Known wheel order"));
    wheels_box->setPlaceholderText(QStringLiteral("unknown: every order"));
    reflector_box = new QLineEdit;
    reflector_box->setAccessibleName(QStringLiteral("Reflector"));
    // Only a hint shown in the empty box; its text stays empty and is passed on as such.
    reflector_box->setPlaceholderText(QStringLiteral("B"));
    language_box = new QComboBox;
    // Filled in the order of language_entries, as run_bombe uses the chosen index to look the
    // language up there.
    for (const actions::LanguageEntry &entry : actions::language_entries())
        language_box->addItem(entry.text);
    language_box->setAccessibleName(QStringLiteral("Language of the plaintext"));
    row->addWidget(buddy_label(QStringLiteral("M&odel:"), model_box));
    row->addWidget(model_box);
    row->addWidget(buddy_label(QStringLiteral("W&heel order:"), wheels_box));
    row->addWidget(wheels_box, 1);
    row->addWidget(buddy_label(QStringLiteral("R&eflector:"), reflector_box));
    row->addWidget(reflector_box);
    row->addWidget(buddy_label(QStringLiteral("Lan&guage:"), language_box));
    row->addWidget(language_box);
    form->addRow(row);
    return group;
}

QWidget *CribTab::make_alignment()
{
    auto *group = new QGroupBox(QStringLiteral("The crib along the ciphertext"));
    auto *layout = new QVBoxLayout(group);
    strip = new CribStrip;
    layout->addWidget(buddy_label(QStringLiteral("Crib under the te&xt (Left and Right move it, "
                                                 "or drag it):"),
                                  strip));
    layout->addWidget(strip);
    auto *row = new QHBoxLayout;
    // Its range is set by refresh, which knows how many places the crib has.
    place_slider = new QSlider(Qt::Horizontal);
    place_slider->setAccessibleName(QStringLiteral("Crib place"));
    place_label = new QLabel;
    place_label->setAccessibleName(QStringLiteral("Crib place shown"));
    row->addWidget(buddy_label(QStringLiteral("P&lace:"), place_slider));
    row->addWidget(place_slider, 1);
    row->addWidget(place_label);
    layout->addLayout(row);
    excluded_label = new QLabel;
    excluded_label->setWordWrap(true);
    // Lets the user copy the list of places.
    excluded_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    excluded_label->setAccessibleName(QStringLiteral("Impossible places"));
    layout->addWidget(excluded_label);
    menu_graph = new MenuGraph;
    layout->addWidget(new QLabel(QStringLiteral("Menu (letters joined by the crib's letters; "
                                                "loops drawn thick):")));
    layout->addWidget(menu_graph, 1);
    return group;
}

QWidget *CribTab::make_bombe()
{
    auto *group = new QGroupBox(QStringLiteral("Bombe"));
    auto *layout = new QVBoxLayout(group);
    every_place_box = new QCheckBox(QStringLiteral("Ever&y possible place"));
    controls_ = new SearchControls(
        {QStringLiteral("Threa&ds:"), QStringLiteral("Seco&nds at most:"),
         QStringLiteral("R&un bombe"), QStringLiteral("Share of the positions searched"),
         QStringLiteral("Bombe status")},
        this);
    // Short names for widgets that belong to controls_; they are the same widgets, not copies.
    threads_box = controls_->threads_box;
    seconds_box = controls_->seconds_box;
    run_button = controls_->start_button;
    stop_button = controls_->stop_button;
    progress_bar = controls_->progress_bar;
    status = controls_->status;
    seconds_box->setValue(kCribSeconds);
    stops_list = new QListWidget;
    stops_list->setAccessibleName(QStringLiteral("Checked stops"));
    open_button = new QPushButton(QStringLiteral("Open in Machine t&ab"));
    // Opened up by currentRowChanged once a stop is current; the row is -1 when there is none.
    open_button->setEnabled(false);
    controls_->add_to(layout, {every_place_box}, {});
    layout->addWidget(
        buddy_label(QStringLiteral("Stop&s, checked (Enter opens one):"), stops_list));
    layout->addWidget(stops_list, 1);
    layout->addWidget(open_button, 0, Qt::AlignLeft);
    connect(run_button, &QPushButton::clicked, this, &CribTab::run_bombe);
    connect(controls_, &SearchControls::progressed, this, &CribTab::show_progress);
    // The list and the button both end in open_stop with a row, which is also the index into
    // stops_.
    connect(stops_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { open_stop(stops_list->row(item)); });
    connect(stops_list, &QListWidget::currentRowChanged, this,
            [this](int current) { open_button->setEnabled(current >= 0); });
    connect(open_button, &QPushButton::clicked, this,
            [this] { open_stop(stops_list->currentRow()); });
    return group;
}

// The letters are kept in cipher_, so that moving or retyping the crib does not go through the
// whole text again.
void CribTab::text_changed()
{
    cipher_ = actions::letters_of_text(text_->toPlainText());
    refresh();
}

// The one place where the view is rebuilt, for a change of text, crib or place alike. The old
// place is passed in, so the crib stays where it was if the new view allows it, and the slider,
// labels, strip and menu are then all set from the same view_.
void CribTab::refresh()
{
    view_ = actions::view_crib(cipher_, actions::letters_of_text(crib_box->text()), view_.place);
    {
        // Without this, setRange and setValue would emit valueChanged, which calls move_crib and
        // so refresh again from within itself. The braces end the silence as soon as the slider is
        // set.
        const QSignalBlocker quiet(place_slider);
        // last_place is negative when the crib fits nowhere, and the slider then gets the range 0
        // to 0 and is disabled.
        place_slider->setRange(0, std::max(0, view_.last_place));
        place_slider->setValue(view_.place);
        place_slider->setEnabled(view_.last_place >= 0);
    }
    // Places count from 0 inside and from 1 on the screen: place 2 with last_place 39 reads "3 of
    // 40", followed by ": impossible" when a letter clashes.
    place_label->setText(
        view_.last_place < 0
            ? QString()
            : QStringLiteral("%1 of %2%3")
                  .arg(view_.place + 1)
                  .arg(view_.last_place + 1)
                  .arg(view_.clashes.empty() ? QString() : QStringLiteral(": impossible")));
    excluded_label->setText(actions::excluded_text(view_));
    strip->show_view(view_);
    menu_graph->show_menu(view_.menu);
}

// Reached from both the slider and the strip. The wanted place is written into view_ because
// refresh takes it from there.
void CribTab::move_crib(int place)
{
    view_.place = place;
    refresh();
}

void CribTab::run_bombe()
{
    if (searching())
        return;
    actions::BreakFields fields;
    // The models in the box's order, after our machine.
    fields.machine = static_cast<actions::BreakMachine>(model_box->currentIndex() + 1);
    fields.rotors = wheels_box->text();
    fields.reflector = reflector_box->text();
    const auto settings = actions::read_crib_fields(fields);
    // Returns before anything is cleared, so refused settings leave the stops of the last run in
    // the list.
    if (!settings) {
        status->setText(actions::shortened_quotes(settings.error().text));
        return;
    }
    const analysis::LanguageChoice language =
        actions::language_entries()[static_cast<std::size_t>(language_box->currentIndex())]
            .language;
    // The search is given the place counted from 1, as the label shows it; no value means every
    // place.
    const std::optional<int> place =
        every_place_box->isChecked() ? std::nullopt : std::optional<int>(view_.place + 1);
    stops_model_ = settings.value().model;
    // The list and stops_ are emptied together, as a row of one is an index into the other.
    stops_.clear();
    stops_list->clear();
    // The search runs on its own thread, so the job works on copies of the text, crib and settings
    // taken now, and editing the boxes meanwhile does not disturb it. It must not touch a widget;
    // that is left to the function it returns, which passes the outcome to show_result.
    controls_->start(
        {},
        [this, text = text_->toPlainText(), crib = crib_box->text(), place,
         settings = settings.value(),
         language](const analysis::SearchRun &r) -> std::function<void()> {
            auto outcome = actions::break_crib_text(text, crib, place, settings, language, r);
            return
                [this, outcome = std::move(outcome), language] { show_result(outcome, language); };
        },
        QStringLiteral("Running the bombe\u2026"));
}

void CribTab::stop_bombe()
{
    controls_->stop();
}

// The last part appears only once the search has some plaintext to offer as its best.
void CribTab::show_progress(const analysis::SearchProgress &progress)
{
    const double rate = actions::trial_rate(progress);
    status->setText(QStringLiteral("%1 trials a second; %2 s left%3")
                        .arg(rate, 0, 'f', 0)
                        .arg(actions::seconds_left(progress, controls_->limit()), 0, 'f', 0)
                        .arg(progress.best_plaintext.isEmpty()
                                 ? QString()
                                 : QStringLiteral("; best so far: %1")
                                       .arg(actions::progress_key_options(progress))));
}

void CribTab::show_result(const Result<analysis::CribResult, Message> &outcome,
                          const analysis::LanguageChoice &language)
{
    // An error leaves the list empty, as run_bombe cleared it at the start.
    if (!outcome) {
        status->setText(actions::shortened_quotes(outcome.error().text));
        return;
    }
    const analysis::CribResult &result = outcome.value();
    stops_ = actions::checked_stops(result);
    // Rows are added in the order of stops_ and must stay so: sorting the list alone would make
    // open_stop open the wrong key.
    for (const analysis::BombeStop &stop : stops_)
        stops_list->addItem(actions::stop_text(stop));
    controls_->ended(result.best.complete);
    // Tells all stops the bombe made from those that are listed after checking. The closing
    // sentence says that there is no stop, or how the best plaintext fits the language, or is left
    // out when there are stops but no best one.
    status->setText(QStringLiteral("%1: %2 position tests at %3 places, %4 stops, %5 checked "
                                   "in %6 s.%7")
                        .arg(result.best.complete ? QStringLiteral("The bombe ran to its end")
                                                  : QStringLiteral("Stopped"))
                        .arg(result.position_tests)
                        .arg(result.positions.size())
                        .arg(result.stop_count)
                        .arg(stops_.size())
                        .arg(result.best.seconds, 0, 'f', 1)
                        .arg(stops_.empty() ? QStringLiteral(" No stop: the crib does not stand "
                                                             "there with these wheels.")
                             : result.best.found
                                 ? actions::language_sentence(result.best.language, language)
                                 : QString()));
    // Makes the best use of Enter and the button: with a current row the button is enabled through
    // currentRowChanged. The items must be in the list by now.
    if (!stops_.empty())
        stops_list->setCurrentRow(0);
}

void CribTab::open_stop(int row)
{
    // The button passes currentRow, which is -1 when no stop is chosen.
    if (row < 0 || row >= static_cast<int>(stops_.size()))
        return;
    // The key is read without a test, so whatever fills stops_ must give each stop its `completed`
    // part.
    open_lab_with_wartime_key(stops_[static_cast<std::size_t>(row)].completed->key);
}

}  // namespace cipherdesk::ui
