// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/enigma_steps.h"

#include "windows/lab/lab_window.h"
#include "windows/steps_view_common.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace cipherdesk::ui {

namespace {

// Shows how a run of the rotor machine enciphered its text, as a drawing, a stepper and a table
// that share one set of steps. The stepper holds the current row: when it moves, the drawing
// copies that row and repaints. Left or Right on the drawing goes back to the stepper as a request
// for -1 or +1, so both ways end in the same signal. The lambdas behind table and drawing capture
// the shared pointer, which keeps the rows alive after the builder returns. Painting works out the
// geometry afresh from the widget's size, draws the columns, then lays the path over them.
const std::array<QString, 5> kColumns = {QStringLiteral("Plugboard"), QStringLiteral("Rotor 1"),
                                         QStringLiteral("Rotor 2"), QStringLiteral("Rotor 3"),
                                         QStringLiteral("Reflector")};

// The stage after which each of the nine path letters stands.
const std::array<QString, 9> kStages = {
    QStringLiteral("plugboard"), QStringLiteral("rotor 1"),   QStringLiteral("rotor 2"),
    QStringLiteral("rotor 3"),   QStringLiteral("reflector"), QStringLiteral("rotor 3"),
    QStringLiteral("rotor 2"),   QStringLiteral("rotor 1"),   QStringLiteral("plugboard")};

QString quoted(QChar c)
{
    return QChar(u'\u201C') + QString(c) + QChar(u'\u201D');
}

// "nothing" stands for a character that is no letter, "none" for a letter after which no rotor
// moved. Flags of true, true, false give "rotor 1, rotor 2". The description and the table's last
// column both use these words.
QString stepped_text(const steps::EnigmaRow &row)
{
    if (row.kind != steps::EnigmaKind::Letter)
        return QStringLiteral("nothing");
    QStringList rotors;
    for (int i = 0; i < 3; ++i)
        if (row.stepped[std::size_t(i)])
            rotors << QStringLiteral("rotor %1").arg(i + 1);
    return rotors.isEmpty() ? QStringLiteral("none") : rotors.join(QStringLiteral(", "));
}

// Row of a letter in a column: 'D' is 68 - 65 = 3. The clamp keeps anything outside A to Z on the
// first or last row, so that no line or mark leaves the column.
int letter_index(QChar c)
{
    return std::clamp(int(c.unicode()) - 'A', 0, 25);
}

}  // namespace

RotorPathDrawing::RotorPathDrawing(QWidget *parent) : QWidget(parent)
{
    // Without a focus policy the widget would get no key events, and the Left and Right keys would
    // do nothing.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Signal path"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize RotorPathDrawing::sizeHint() const
{
    return {640, 420};
}

QSize RotorPathDrawing::minimumSizeHint() const
{
    return {320, 260};
}

// The same sentence serves as the accessible description and, for a character that is no letter,
// as the text painted in place of a path. A space is named in words, since a quoted blank would be
// hard to see or hear.
QString RotorPathDrawing::describe(const steps::EnigmaRow &row)
{
    switch (row.kind) {
    case steps::EnigmaKind::Space:
        return QStringLiteral("Character %1, a space: passed, nothing stepped.").arg(row.position);
    case steps::EnigmaKind::PassThrough:
        return QStringLiteral("Character %1, %2: passed through, nothing stepped.")
            .arg(row.position)
            .arg(quoted(row.input));
    case steps::EnigmaKind::Letter:
        break;
    }
    QStringList path;
    // The input letter is not among the nine: path[0] is already the plugboard's answer to it,
    // path[4] the reflector's, and path[8] what leaves the plugboard on the way back.
    for (std::size_t i = 0; i < 9; ++i)
        path << kStages[i] + QLatin1Char(' ') + row.path[i];
    return QStringLiteral("Character %1, %2 becomes %3. Path: %4. Rotor steps before: %5, %6, "
                          "%7; stepped after it: %8.")
        .arg(row.position)
        .arg(quoted(row.input), quoted(row.output), path.join(QStringLiteral(", ")))
        .arg(row.steps_before[0])
        .arg(row.steps_before[1])
        .arg(row.steps_before[2])
        .arg(stepped_text(row));
}

// Copies the row, so the pointer need be valid only during the call. The description is renewed
// here with the row, which keeps what a screen reader says in step with what is painted.
void RotorPathDrawing::show_row(const steps::EnigmaRow *row)
{
    if (row)
        row_ = *row;
    else
        row_.reset();
    setAccessibleDescription(row_ ? describe(*row_) : QStringLiteral("No character."));
    update();
}

void RotorPathDrawing::keyPressEvent(QKeyEvent *event)
{
    // The row does not change here; the request goes out and the new row comes back through
    // show_row. Accepting the event keeps the parent from acting on the same key, while other keys
    // take the base class's way.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        emit step_requested(event->key() == Qt::Key_Left ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// Where the drawing's parts stand, in fractions of the widget: it scales with the window,
// and Qt's device pixel ratio takes care of high-DPI screens.
struct RotorLayout {
    // Members are initialised in the order of their declaration, and the later ones are computed
    // from the earlier, so the fields below must keep their order. At 640 by 420 the label is 51.2
    // wide, the header 50.4 high, top is 58.4, a cell (420 - 58.4 - 8) / 26 = 13.6 and the pitch
    // 114.56. The lower bounds of 28, 34 and 16 keep labels, headings and columns readable in a
    // small widget.
    explicit RotorLayout(QSize size)
        : label_width(std::max<qreal>(size.width() * 0.08, 28)),
          header(std::max<qreal>(size.height() * 0.12, 34)), top(margin + header),
          cell((size.height() - top - margin) / 26.0),
          pitch((size.width() - 2 * margin - label_width) / 5.0),
          column_width(std::max<qreal>(pitch * 0.3, 16))
    {
    }

    // Centres the column in its share of the width; the gaps between columns are where the path
    // runs level.
    qreal left(int k) const
    {
        return margin + label_width + pitch * k + (pitch - column_width) / 2;
    }
    qreal right(int k) const { return left(k) + column_width; }
    // The half puts the result in the middle of the letter's row: with top 58.4 and cells of 13.6,
    // A is at 65.2.
    qreal row_y(int letter) const { return top + cell * (letter + 0.5); }

    static constexpr qreal margin = 8;
    qreal label_width;
    qreal header;
    qreal top;
    qreal cell;  // one letter's height
    qreal pitch;
    qreal column_width;
};

// The five columns with their letters and headings; a rotor's heading tells its step
// count and where A goes in it now.
void draw_columns(QPainter &p, const QPalette &pal, const RotorLayout &at,
                  const std::optional<steps::EnigmaRow> &row, const QFont &font)
{
    QFont header_font = font;
    // Three tenths of the header's height leave room for a rotor's second line; a header of 50.4
    // gives 15 pixels.
    header_font.setPixelSize(std::clamp(int(at.header * 0.3), 8, 16));
    for (int k = 0; k < 5; ++k) {
        const QRectF box(at.left(k), at.top, at.column_width, at.cell * 26);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(pal.color(QPalette::Base));
        p.drawRoundedRect(box, 3, 3);
        p.setPen(pal.color(QPalette::WindowText));
        for (int letter = 0; letter < 26; ++letter)
            p.drawText(QRectF(box.left(), at.top + at.cell * letter, at.column_width, at.cell),
                       Qt::AlignCenter, QString(QChar(u'A' + letter)));
        p.setFont(header_font);
        // Reaches a quarter of the pitch past the column on both sides. With a column of 0.3 of
        // the pitch that makes 0.8, so neighbouring headings do not overlap.
        const QRectF head(at.left(k) - at.pitch * 0.25, RotorLayout::margin,
                          at.column_width + at.pitch * 0.5, at.header);
        QString heading = kColumns[std::size_t(k)];
        // Columns 1 to 3 are the rotors, at index k - 1 in the row's arrays; the plugboard and the
        // reflector have no step count. Without a letter the headings are the bare names.
        if (row && row->kind == steps::EnigmaKind::Letter && k >= 1 && k <= 3)
            heading += QStringLiteral("\nstep %1: A\u2192%2")
                           .arg(row->steps_before[std::size_t(k - 1)])
                           .arg(row->wiring_first[std::size_t(k - 1)]);
        p.drawText(head, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, heading);
        // The next column's letters are drawn with the painter's font, so the letter font has to
        // come back before the loop goes on.
        p.setFont(font);
    }
}

// A letter's way: forward (solid) through the plugboard and rotors 1 to 3 into the
// reflector, and back (dashed) through rotors 3 to 1 and the plugboard.
void draw_path(QPainter &p, const QPalette &pal, const RotorLayout &at, const steps::EnigmaRow &row,
               const QFont &font)
{
    const QColor &forward = pal.color(QPalette::Highlight);
    const QColor &back = pal.color(QPalette::Link);
    const std::array<QChar, 9> &path = row.path;
    const int in = letter_index(row.input);
    // Stages 0 to 3 belong to columns 0 to 3 and stage 4 to the reflector; on the way back stage s
    // belongs to column 8 - s.
    auto y = [&](int stage) { return at.row_y(letter_index(path[std::size_t(stage)])); };
    const qreal shift = at.cell * 0.15;  // forward above the line, back below, where they meet
    const qreal cw = at.column_width;
    // The fill is translucent because the letters are already painted and must show through. Marks
    // are painted at once, while the lines are gathered in two paths and drawn at the end, over
    // the marks.
    auto mark = [&](int k, qreal at_y, const QColor &colour) {
        QColor fill = colour;
        fill.setAlpha(70);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(at.left(k) + 1, at_y - at.cell / 2, cw - 2, at.cell), 2, 2);
    };
    QPainterPath there;
    there.moveTo(RotorLayout::margin + at.label_width * 0.6, at.row_y(in) - shift);
    qreal entry = at.row_y(in) - shift;
    // The line runs level to the column's left edge, then slopes across it to the row of the
    // letter that comes out. If A goes in and path[0] is C, it enters at row 0 and leaves at row
    // 2, and that height is the entry to the next column.
    for (int k = 0; k < 4; ++k) {
        there.lineTo(at.left(k), entry);
        there.lineTo(at.right(k), y(k) - shift);
        entry = y(k) - shift;
        mark(k, y(k), forward);
    }
    // In the reflector the line stops at the column's middle and goes straight up or down to the
    // row of path[4], where the way back starts.
    there.lineTo(at.left(4), entry);
    there.lineTo(at.left(4) + cw * 0.5, entry);
    there.lineTo(at.left(4) + cw * 0.5, y(4) + shift);
    // The reflector gets two marks: the letter that rotor 3 hands it, in the forward colour, and
    // below the one it returns, in the back colour.
    mark(4, y(3), forward);
    QPainterPath home;
    home.moveTo(at.left(4) + cw * 0.5, y(4) + shift);
    home.lineTo(at.left(4), y(4) + shift);
    mark(4, y(4), back);
    qreal exit = y(4) + shift;
    // Column and stage move in opposite directions, in the pairs 3 and 5, 2 and 6, 1 and 7, 0 and
    // 8. The line now enters at the right edge and leaves at the left.
    for (int k = 3, stage = 5; k >= 0; --k, ++stage) {
        home.lineTo(at.right(k), exit);
        home.lineTo(at.left(k), y(stage) + shift);
        exit = y(stage) + shift;
        mark(k, y(stage), back);
    }
    home.lineTo(RotorLayout::margin + at.label_width * 0.6, exit);

    draw_signal_path(p, there, home, forward, back, at.cell);

    // The letter in and the letter out, at the left edge.
    p.setPen(pal.color(QPalette::WindowText));
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    // Two cells high, so that moving it to one cell above a row's middle centres the text on that
    // row.
    const QRectF label(RotorLayout::margin, 0, at.label_width * 0.6, at.cell * 2);
    p.drawText(label.translated(0, at.row_y(in) - at.cell), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("%1\u2192").arg(row.input));
    p.drawText(label.translated(0, y(8) - at.cell), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("\u2190%1").arg(row.output));
}

}  // namespace

void RotorPathDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RotorLayout at(size());
    QFont font = p.font();
    // A cell of 13.6 pixels gives int(9.79), a font of 9 pixels; the bounds keep it from 6 to 18.
    font.setPixelSize(std::clamp(int(at.cell * 0.72), 6, 18));
    p.setFont(font);
    draw_columns(p, palette(), at, row_, font);
    // With no row, as for an empty text, the bare columns stay on view.
    if (!row_)
        return;
    if (row_->kind != steps::EnigmaKind::Letter) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(
            QRectF(RotorLayout::margin, at.top, width() - 2 * RotorLayout::margin, at.cell * 26),
            Qt::AlignCenter, describe(*row_));
        return;
    }
    draw_path(p, palette(), at, *row_, font);
}

namespace {

QString setup_text(const steps::EnigmaSetup &setup)
{
    // An empty rotor or reflector name reads "unset", while empty lists of plugs or offsets read
    // "none", as a machine can run without them.
    auto or_unset = [](const QString &s) { return s.isEmpty() ? QStringLiteral("unset") : s; };
    QStringList rotors;
    for (const QString &r : setup.rotors)
        rotors << or_unset(r);
    return QStringLiteral("Rotors %1 \u00B7 reflector %2 \u00B7 plugs %3 \u00B7 offsets %4 "
                          "(kept, but they do not move the rotors in this machine) \u00B7 "
                          "%5 letters since the rotors were set")
        .arg(rotors.join(QLatin1Char(' ')), or_unset(setup.reflector),
             setup.plugs.isEmpty() ? QStringLiteral("none") : setup.plugs.join(QLatin1Char(' ')),
             setup.offsets.isEmpty() ? QStringLiteral("none")
                                     : setup.offsets.join(QLatin1Char(' ')))
        .arg(setup.count_before);
}

QString failure_text(const steps::EnigmaFailure &failure)
{
    return QStringLiteral("The machine stopped at character %1, %2: %3. Nothing stepped, and "
                          "the result box says ERROR.")
        .arg(failure.position)
        .arg(printable(failure.character), steps::words(failure.reason).phrase);
}

}  // namespace

// `steps` must not be null, since its setup is read at once. Widgets made here without a parent
// get the view as theirs when the layout takes them, and the model is given it directly, so the
// returned pointer owns the whole.
std::unique_ptr<QWidget>
make_enigma_steps_view(const std::shared_ptr<const steps::EnigmaSteps> &steps)
{
    auto view = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(view.get());
    auto *setup = new QLabel(setup_text(steps->setup));
    setup->setWordWrap(true);
    setup->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(setup);
    // The same rotors, reflector and plugs on the wartime machine, in the Lab.
    auto *wartime = new QPushButton(QStringLiteral("Wartime machine\u2026"));
    wartime->setAccessibleName(QStringLiteral("Wartime machine"));
    layout->addWidget(wartime, 0, Qt::AlignLeft);
    // The capture holds its own copy of the setup. With the button as context object the
    // connection ends when the button does.
    QObject::connect(wartime, &QPushButton::clicked, wartime, [wartime, setup_data = steps->setup] {
        open_lab_with_rotor_machine(setup_data.rotors, setup_data.reflector, setup_data.plugs,
                                    wartime->window());
    });
    if (steps->failure) {
        auto *failure = new QLabel(failure_text(*steps->failure));
        failure->setWordWrap(true);
        failure->setAccessibleName(failure->text());
        // A label takes no focus by itself; this lets the keyboard, and so a screen reader, reach
        // the failure.
        failure->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(failure);
    }

    const std::vector<steps::EnigmaRow> &rows = steps->rows.list();
    auto *drawing = new RotorPathDrawing;
    layout->addWidget(drawing, 3);
    auto *stepper = new RowStepper(int(rows.size()), QStringLiteral("Character"));
    layout->addWidget(stepper);

    // The order here must match the switch in the model below: input and output, nine path letters
    // in columns 2 to 10, then the two step columns.
    static const QStringList headers = {
        QStringLiteral("Input"),           QStringLiteral("Output"),
        QStringLiteral("Plugboard"),       QStringLiteral("Rotor 1"),
        QStringLiteral("Rotor 2"),         QStringLiteral("Rotor 3"),
        QStringLiteral("Reflector"),       QStringLiteral("Rotor 3\nback"),
        QStringLiteral("Rotor 2\nback"),   QStringLiteral("Rotor 1\nback"),
        QStringLiteral("Plugboard\nback"), QStringLiteral("Steps\nbefore"),
        QStringLiteral("Stepped\nafter")};
    auto *model = new StepsTableModel(
        headers, int(rows.size()),
        [steps](int r, int c) -> QString {
            const steps::EnigmaRow &row = steps->rows.list()[std::size_t(r)];
            const bool letter = row.kind == steps::EnigmaKind::Letter;
            switch (c) {
            case 0:
                return row.kind == steps::EnigmaKind::Space ? QStringLiteral("(space)")
                                                            : QString(row.input);
            case 1:
                return row.kind == steps::EnigmaKind::Space ? QStringLiteral("(space)")
                                                            : QString(row.output);
            case 11:
                return letter ? QStringLiteral("%1 %2 %3")
                                    .arg(row.steps_before[0])
                                    .arg(row.steps_before[1])
                                    .arg(row.steps_before[2])
                              : QString();
            case 12:
                return stepped_text(row);
            default:
                // Column c shows path[c - 2], so column 6, the reflector, shows path[4].
                // Characters that merely passed leave these cells blank.
                return letter ? QString(row.path[std::size_t(c - 2)]) : QString();
            }
        },
        view.get());
    QTableView *table = make_steps_table(model, QStringLiteral("Every character"));
    layout->addWidget(table, 2);
    stepper->follow(table);

    QObject::connect(stepper, &RowStepper::moved, drawing, [drawing, steps](int row) {
        drawing->show_row(&steps->rows.list()[std::size_t(row)]);
    });
    // No limit is applied here: on row 0 the Left key asks the stepper for -1.
    QObject::connect(drawing, &RotorPathDrawing::step_requested, stepper,
                     [stepper](int delta) { stepper->set_current(stepper->current() + delta); });
    // The first row is shown by hand, before the user has moved the stepper. The test for empty
    // comes first because front() is not defined on an empty vector.
    drawing->show_row(rows.empty() ? nullptr : &rows.front());
    return view;
}

}  // namespace cipherdesk::ui
