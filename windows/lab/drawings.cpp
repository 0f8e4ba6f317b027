// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/drawings.h"

#include "ciphers/steps_words.h"
#include "windows/qt_compat.h"
#include "windows/steps_view_common.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace cipherdesk::ui {

namespace {

// Draws the controls of a cipher machine and turns the user's clicks and keys into signals: a
// wheel's window, a keyboard with lamps, and a diagram of one letter's path. Letters are held as
// numbers from 0 to 25 and become text when drawn or described. The setters store their state,
// rewrite the accessible description and ask for a repaint, so the paint handlers only read what
// is stored. The keyboard does not light a lamp itself: it emits the key pressed and shows what
// light() is given. The diagram enciphers nothing either: it draws the steps passed to it, or bare
// columns when there are none.
QString letter_text(int letter)
{
    return QString(QChar(static_cast<char16_t>(u'A' + ((letter % 26) + 26) % 26)));
}

// Brings any number into 0 to 25. C++ gives a remainder the sign of its dividend, so -1 % 26 is
// -1; adding 26 and taking the remainder again makes it 25, while 26 comes out as 0.
int wrap(int letter)
{
    return ((letter % 26) + 26) % 26;
}

// A typed key as a letter 0 to 25, or -1.
int typed_letter(const QKeyEvent &event)
{
    // Arrow and function keys carry no text and fail the size test; upper case first makes "a" and
    // "A" the same key.
    const QString text = event.text().toUpper();
    if (text.size() != 1 || text.at(0) < QLatin1Char('A') || text.at(0) > QLatin1Char('Z'))
        return -1;
    return text.at(0).unicode() - u'A';
}

// The machine's keyboard rows.
const std::array<QString, 3> kRows = {QStringLiteral("QWERTZUIO"), QStringLiteral("ASDFGHJK"),
                                      QStringLiteral("PYXCVBNML")};

// Truncates to whole pixels and stops at 6, since Qt refuses a pixel size of zero or less, which a
// very small control could otherwise ask for: 5.9 becomes 5, then 6.
QFont font_of_height(QFont font, qreal pixels, bool bold = false)
{
    font.setPixelSize(std::max(6, int(pixels)));
    font.setBold(bold);
    return font;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A rotor's window

DrawnControl::DrawnControl(const QString &name, QSize hint, QSize minimum, QWidget *parent)
    : QWidget(parent), hint_(hint), minimum_(minimum)
{
    // Focus by Tab as well as by click; without it the key handlers of the derived controls would
    // get no events.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

RotorWindow::RotorWindow(const QString &name, QWidget *parent)
    : DrawnControl(name, {64, 110}, {40, 80}, parent)
{
    // Replaces the Expanding policy set by the base constructor, so a wheel's window does not
    // claim spare room in a layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    describe();
}

// Takes any integer and wraps it. It does not emit turned(), so code that sets the letter is not
// told of its own change; only turn() reports one.
void RotorWindow::set_letter(int letter)
{
    letter_ = wrap(letter);
    describe();
    update();
}

// Holds the letters run together as capitals, since the painter and describe() look up one capital
// at a time in the string. An empty string matches no letter, so no notch is drawn or spoken.
void RotorWindow::set_notches(const QString &notches)
{
    notches_ = notches;
    describe();
    update();
}

// Must run after each change of the letter or the notches, or a screen reader hears the old state.
// Letter 16 with notches "Q" reads "Window Q, notch at Q: at its notch, the next step turns the
// wheel on its left. Up and Down turn it."
void RotorWindow::describe()
{
    QString text = QStringLiteral("Window %1").arg(letter_text(letter_));
    if (!notches_.isEmpty())
        text += QStringLiteral(", notch at %1").arg(notches_);
    if (notches_.contains(letter_text(letter_)))
        text += QStringLiteral(": at its notch, the next step turns the wheel on its left");
    setAccessibleDescription(text + QStringLiteral(". Up and Down turn it."));
}

// The one way in for click, mouse wheel and keys. The letter is set before the signal so that
// listeners get the wrapped value: one step on from Z sends 0, not 26.
void RotorWindow::turn(int delta)
{
    set_letter(letter_ + delta);
    emit turned(letter_);
}

void RotorWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The whole half counts, not just the arrow drawn in it: in a window 110 pixels high a click
    // at 54 turns forward and one at 55 turns back.
    turn(mouse_position(*event).y() < height() / 2.0 ? 1 : -1);
}

void RotorWindow::wheelEvent(QWheelEvent *event)
{
    // A notch of the mouse wheel is 120 eighths of a degree; a touchpad sends less at a time.
    wheel_delta_ += event->angleDelta().y();
    // Turns once for each full 120 and keeps the rest for the next event. Three events of 50 add
    // up to 150, which gives one turn and leaves 30; a single event of 240 gives two turns.
    // Backward movement works the same with the signs reversed.
    while (std::abs(wheel_delta_) >= 120) {
        turn(wheel_delta_ > 0 ? 1 : -1);
        wheel_delta_ -= wheel_delta_ > 0 ? 120 : -120;
    }
    // Accepted even when no turn came of it, so that a scrolling parent does not move while small
    // deltas are still adding up.
    event->accept();
}

void RotorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        turn(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RotorWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The inset keeps the 2 pixel focus frame, half of which falls outside the rectangle's edge,
    // from being cut off.
    const QRectF all = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal row = all.height() / 5.0;  // arrow, before, window, after, arrow

    p.setPen(QPen(hasFocus() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid),
                  hasFocus() ? 2 : 1));
    p.setBrush(pal.color(QPalette::Button));
    p.drawRoundedRect(all, 6, 6);

    // Forward (up) and back (down) arrows, at the places a click turns the wheel.
    p.setPen(pal.color(QPalette::ButtonText));
    p.setFont(font_of_height(font(), row * 0.5));
    p.drawText(QRectF(all.left(), all.top(), all.width(), row), Qt::AlignCenter,
               QStringLiteral("\u25B2"));
    p.drawText(QRectF(all.left(), all.top() + row * 4, all.width(), row), Qt::AlignCenter,
               QStringLiteral("\u25BC"));

    // The turnover letters, always in view beside the back arrow.
    if (!notches_.isEmpty()) {
        p.setFont(font_of_height(font(), row * 0.38));
        p.drawText(QRectF(all.left(), all.top() + row * 4, all.width() - 6, row),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("notch ") + notches_);
    }
    // The window's box is filled before the letters are drawn, or it would cover the middle one.
    const QRectF window(all.left() + 4, all.top() + row * 2, all.width() - 8, row);
    p.setPen(pal.color(QPalette::Mid));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRect(window);
    // Row 2 - k puts the next letter above the window and the previous one below it: with Z
    // showing, A stands in row 1 and Y in row 3.
    for (int k = -1; k <= 1; ++k) {
        const int shown = wrap(letter_ + k);
        const QRectF at(all.left(), all.top() + row * (2 - k), all.width(), row);
        const bool notch = notches_.contains(letter_text(shown));
        // Set afresh for each letter, because a wedge drawn in the round before leaves the painter
        // with no pen, and text is drawn with the pen.
        p.setPen(pal.color(k == 0 ? QPalette::Text : QPalette::PlaceholderText));
        p.setFont(font_of_height(font(), row * (k == 0 ? 0.7 : 0.45), k == 0));
        p.drawText(at, Qt::AlignCenter, letter_text(shown));
        if (notch) {
            // The notch: a wedge at the side of its letter.
            const qreal s = row * 0.22;
            // The tip points inward at the letter. For a row 20 pixels high s is 4.4, so the wedge
            // is 8.8 tall and about 6.2 deep.
            QPainterPath wedge;
            wedge.moveTo(at.right() - 3, at.center().y() - s);
            wedge.lineTo(at.right() - 3 - s * 1.4, at.center().y());
            wedge.lineTo(at.right() - 3, at.center().y() + s);
            wedge.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(pal.color(QPalette::Highlight));
            p.drawPath(wedge);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Keyboard and lampboard

Lampboard::Lampboard(QWidget *parent)
    : DrawnControl(QStringLiteral("Keyboard and lampboard"), {380, 220}, {240, 150}, parent)
{
    setAccessibleDescription(QStringLiteral("Type a letter, or click a key. No lamp lit."));
}

// The one source of positions for painting, clicks and key_centre(), so a change here moves all
// three together. In a board 360 by 210 the pitch is 40 and a row is 30 high: A opens a row of
// eight, which is indented by half a pitch, so its key starts at 20, 150 and its lamp at 20, 30.
// The letter must already be from 0 to 25, as it is not wrapped.
QRectF Lampboard::cell(int letter, bool lamp) const
{
    const QChar c(static_cast<char16_t>(u'A' + letter));
    const qreal pitch = width() / 9.0;
    const qreal row_height = height() / 7.0;  // three lamp rows, a gap, three key rows
    for (int r = 0; r < 3; ++r) {
        const int at = kRows[std::size_t(r)].indexOf(c);
        if (at < 0)
            continue;
        // Each row is centred, as on the machine.
        const qreal indent = (9 - kRows[std::size_t(r)].size()) * pitch / 2;
        // Lamps take rows 0 to 2 and keys rows 4 to 6, which leaves row 3 empty as the gap.
        const qreal top = row_height * (r + (lamp ? 0 : 4));
        return {indent + pitch * at, top, pitch, row_height};
    }
    // Not reached for 0 to 25, as the three rows hold the whole alphabet between them. An empty
    // rectangle contains no point, so it could not be clicked.
    return {};
}

QPoint Lampboard::key_centre(int letter) const
{
    return cell(letter, false).center().toPoint();
}

// The test is whether a lamp is given, not its value, so lamp 0 lights A and only an empty
// optional puts the lamps out.
void Lampboard::light(std::optional<int> lamp)
{
    lit_ = lamp;
    setAccessibleDescription(lamp ? QStringLiteral("Lamp %1 lit.").arg(letter_text(*lamp))
                                  : QStringLiteral("Type a letter, or click a key. No lamp lit."));
    update();
}

void Lampboard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPointF at = mouse_position(*event);
    // Tests the full cell rather than the circle drawn in it, so a click in a key's corner still
    // counts. Clicks on the lamps, the gap or the indents match no key and do nothing.
    for (int letter = 0; letter < 26; ++letter)
        if (cell(letter, false).contains(at)) {
            emit key_pressed(letter);
            return;
        }
}

void Lampboard::keyPressEvent(QKeyEvent *event)
{
    // Combinations with Ctrl, Alt or Meta go on to the base class, so shortcuts are not taken for
    // letters. Shift is let through, since capitals are typed with it.
    const int letter =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
            ? -1
            : typed_letter(*event);
    if (letter < 0)
        return QWidget::keyPressEvent(event);
    emit key_pressed(letter);
}

void Lampboard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    for (int letter = 0; letter < 26; ++letter) {
        for (const bool lamp : {true, false}) {
            const QRectF c = cell(letter, lamp);
            const qreal d = std::min(c.width(), c.height()) * 0.84;
            const QRectF round(c.center().x() - d / 2, c.center().y() - d / 2, d, d);
            // An empty optional equals no number, so with no lamp lit this is false for every
            // letter.
            const bool on = lamp && lit_ == letter;
            p.setPen(QPen(pal.color(QPalette::Mid), 1));
            p.setBrush(on ? pal.color(QPalette::Highlight)
                          : pal.color(lamp ? QPalette::Base : QPalette::Button));
            p.drawEllipse(round);
            p.setPen(on ? pal.color(QPalette::HighlightedText)
                        : pal.color(lamp ? QPalette::PlaceholderText : QPalette::ButtonText));
            p.setFont(font_of_height(font(), d * 0.5, on || !lamp));
            p.drawText(round, Qt::AlignCenter, letter_text(letter));
        }
    }
}

// ---------------------------------------------------------------------------------------
// The path of one letter

WartimePathDrawing::WartimePathDrawing(QWidget *parent)
    : DrawnControl(QStringLiteral("Signal path of the last letter"), {460, 300}, {280, 240}, parent)
{
    setAccessibleDescription(QStringLiteral("No letter yet."));
}

namespace {

// The number of wheels fixes the rest of the diagram: n wheels give n + 2 columns and a path of 2n
// + 3 stages, so 5 and 9 for three wheels, 6 and 11 for the M4.
int wheel_count(const wartime::Settings &settings)
{
    return settings.model == wartime::Model::M4 ? 4 : 3;
}

// The M4's reflectors are the thin ones, made to fit beside its thin wheel.
QString reflector_title(const wartime::Settings &settings)
{
    return settings.model == wartime::Model::M4 ? QStringLiteral("Thin reflector")
                                                : QStringLiteral("Reflector");
}

// The wheels in the order the signal meets them: right, middle, left, then the thin one.
int wheel_at(int k)
{
    // The settings and steps are indexed from left to right, so each wheel further along the
    // signal is one index lower: the middle wheel, k = 1, is at kRight - 1.
    return wartime::kRight - k;
}

// Must keep the order of wheel_at(), since both are called with the same k. The last entry is
// reached only with the M4's fourth wheel.
QString place_name(int k)
{
    static const std::array<QString, 4> names = {QStringLiteral("Right"), QStringLiteral("Middle"),
                                                 QStringLiteral("Left"), QStringLiteral("Thin")};
    return names[std::size_t(k)];
}

// The heading of column k: the plugboard, a wheel with its ring and window letter, or the
// reflector.
QString column_title(const wartime::Settings &settings,
                     const std::optional<wartime::LetterSteps> &steps, int k)
{
    const int columns = wheel_count(settings) + 2;
    if (k == 0)
        return QStringLiteral("Plugboard");
    if (k == columns - 1)
        return reflector_title(settings) + QLatin1Char('\n') +
               wartime::reflector_name(settings.reflector);
    // Both end columns have returned by now, so k - 1 runs from 0 to the last wheel and the index
    // stays within the settings.
    const auto at = std::size_t(wheel_at(k - 1));
    QString title = QStringLiteral("%1 %2\nring %3")
                        .arg(place_name(k - 1), wartime::wheel_name(settings.wheels[at]),
                             letter_text(settings.rings[at]));
    // The window letter belongs to a letter's steps, so before the first one the heading ends at
    // the ring.
    if (steps)
        title += QStringLiteral(" \u00B7 %1").arg(letter_text(steps->after[at]));
    return title;
}

}  // namespace

// Names the stages in an order that must match steps.path entry for entry, since they are paired
// by index. An entry is the letter as it leaves that stage, so the input is not in the path and is
// given separately at the start of the sentence.
QString WartimePathDrawing::describe(const wartime::Settings &settings,
                                     const wartime::LetterSteps &steps)
{
    const int wheels = wheel_count(settings);
    // The stages in the signal's order: in through the wheels, the reflector, and back.
    QStringList stages{QStringLiteral("plugboard")};
    for (int k = 0; k < wheels; ++k)
        stages << place_name(k).toLower() + QStringLiteral(" wheel");
    stages << reflector_title(settings).toLower();
    for (int k = wheels - 1; k >= 0; --k)
        stages << place_name(k).toLower() + QStringLiteral(" wheel");
    stages << QStringLiteral("plugboard");
    QStringList path;
    for (int i = 0; i < stages.size(); ++i)
        path << stages.at(i) + QLatin1Char(' ') + letter_text(steps.path.at(std::size_t(i)));
    QStringList stepped;
    for (int k = 0; k < wheels; ++k) {
        const auto cause = steps.stepped[std::size_t(wheel_at(k))];
        if (cause != wartime::StepCause::None)
            stepped << QStringLiteral("%1 (%2)").arg(place_name(k).toLower(),
                                                     cipherdesk::steps::words(cause).phrase);
    }
    // All four texts go in through one arg() call, so a percent sign inside one of them could not
    // be taken for a marker.
    return QStringLiteral("%1 becomes %2. Stepped first: %3. Path: %4.")
        .arg(letter_text(steps.input), letter_text(steps.output),
             stepped.join(QStringLiteral(", ")), path.join(QStringLiteral(", ")));
}

// The settings are kept even without steps, since the headings and the number of columns come from
// them. Both are copied, as the painting happens later.
void WartimePathDrawing::show_letter(const wartime::Settings &settings,
                                     const std::optional<wartime::LetterSteps> &steps)
{
    settings_ = settings;
    steps_ = steps;
    setAccessibleDescription(steps ? describe(settings, *steps) : QStringLiteral("No letter yet."));
    update();
}

void WartimePathDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const int wheels = wheel_count(settings_);
    const int columns = wheels + 2;  // plugboard, the wheels, the reflector

    // The lower limits keep headings and labels readable when the control is small. At 280 by 240
    // with three wheels the header is held at 40, so 188 pixels are left for 26 rows of about 7.2
    // each, and the columns stand 48.4 apart.
    const qreal margin = 6;
    const qreal label_width = std::max<qreal>(width() * 0.08, 26);
    const qreal header = std::max<qreal>(height() * 0.14, 40);
    const qreal top = margin + header;
    const qreal cell = (height() - top - margin) / 26.0;
    const qreal pitch = (width() - 2 * margin - label_width) / columns;
    const qreal column_width = std::max<qreal>(pitch * 0.34, 14);
    auto left = [&](int k) {
        return margin + label_width + pitch * k + (pitch - column_width) / 2;
    };
    auto row_y = [&](int letter) { return top + cell * (letter + 0.5); };
    const QFont letters = font_of_height(font(), std::min<qreal>(cell * 0.72, 16));
    const QFont heading = font_of_height(font(), std::min<qreal>(header * 0.24, 14));

    for (int k = 0; k < columns; ++k) {
        const QRectF box(left(k), top, column_width, cell * 26);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(pal.color(QPalette::Base));
        p.drawRoundedRect(box, 3, 3);
        p.setPen(pal.color(QPalette::Text));
        p.setFont(letters);
        for (int letter = 0; letter < 26; ++letter)
            p.drawText(QRectF(box.left(), top + cell * letter, column_width, cell), Qt::AlignCenter,
                       letter_text(letter));
        p.setPen(pal.color(QPalette::WindowText));
        p.setFont(heading);
        // The heading reaches 0.3 of the pitch past its column on both sides. With a column of
        // 0.34 that makes 0.94 of the pitch, so neighbouring headings do not overlap.
        p.drawText(QRectF(left(k) - pitch * 0.3, margin, column_width + pitch * 0.6, header),
                   Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                   column_title(settings_, steps_, k));
    }
    if (!steps_)
        return;

    // Stage i of the path stands in column i going in, and comes back through the columns
    // in the opposite order.
    const int last = 2 * wheels + 2;
    // For three wheels last is 8: stages 0 to 4 stand in columns 0 to 4, then stage 5 is back in
    // column 3 and stage 8 in column 0.
    auto column_of = [&](int stage) { return stage <= wheels + 1 ? stage : last - stage; };
    auto y = [&](int stage) { return row_y(steps_->path[std::size_t(stage)]); };
    // The way in is raised and the way back lowered by this much, so the two lines stay apart
    // where they use the same row.
    const qreal shift = cell * 0.15;
    const QColor forward = pal.color(QPalette::Highlight);
    const QColor back = pal.color(QPalette::Link);

    QPainterPath there;
    QPainterPath home;
    there.moveTo(margin + label_width * 0.6, row_y(steps_->input) - shift);
    for (int stage = 0; stage <= wheels + 1; ++stage) {
        // Level from the last point to the column's left edge, then slanting across the column to
        // the row of the letter that leaves it. Taking the height from the path itself keeps the
        // line joined up between columns.
        there.lineTo(left(column_of(stage)), there.currentPosition().y());
        there.lineTo(left(column_of(stage)) + column_width, y(stage) - shift);
    }
    // Starts where the way in ended, at the reflector's right edge, but lower by two shifts. The
    // first line then runs level back through the reflector's column to the leftmost wheel.
    home.moveTo(left(columns - 1) + column_width, y(wheels + 1) + shift);
    for (int stage = wheels + 2; stage <= last; ++stage) {
        home.lineTo(left(column_of(stage)) + column_width, home.currentPosition().y());
        home.lineTo(left(column_of(stage)), y(stage) + shift);
    }
    home.lineTo(margin + label_width * 0.6, home.currentPosition().y());

    draw_signal_path(p, there, home, forward, back, cell);

    p.setPen(pal.color(QPalette::WindowText));
    p.setFont(font_of_height(font(), std::min<qreal>(cell * 0.8, 16), true));
    // Twice a row high and centred on it, since one row can be too low for the bold letter. The
    // width ends where the signal line begins.
    p.drawText(QRectF(margin, row_y(steps_->input) - cell, label_width * 0.6, cell * 2),
               Qt::AlignVCenter | Qt::AlignLeft, letter_text(steps_->input) + QChar(u'\u2192'));
    p.drawText(QRectF(margin, y(last) - cell, label_width * 0.6, cell * 2),
               Qt::AlignVCenter | Qt::AlignLeft, QChar(u'\u2190') + letter_text(steps_->output));
}

}  // namespace cipherdesk::ui
