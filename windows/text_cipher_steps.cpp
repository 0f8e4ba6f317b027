// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/text_cipher_steps.h"

#include "windows/morse_player.h"
#include "windows/steps_view_common.h"
#include "windows/window_common.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace cipherdesk::ui {

namespace {

// Turns the recorded steps of a Caesar, Morse or binary run into a widget that explains it row by
// row. Each make_ function takes a shared, read-only record, lays out facts or a note, and hands a
// table model a lambda that works out one cell's text from its row and column. A RowStepper
// follows the table, and in the Caesar and Morse views its moved signal also drives a painted
// strip. Both strips divide the work alike: a show_ method stores the selection, rewrites the
// accessible description and asks for a repaint, and paintEvent draws from that stored state.
QLabel *add_note(QVBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

// Fills the row's recorded numbers into the sum; nothing is calculated here, so the text agrees
// with the record. Input E, base 65, shift 3 and moved 7 give "(69 − 65 + 3) mod 26 = 7" when
// encrypting. Both the table and the strips' description use it.
QString arithmetic(const steps::CaesarRow &row, int shift, bool encrypt)
{
    if (row.kind == steps::CaesarClass::NotLetter)
        return QStringLiteral("passed unchanged");
    // The cast picks arg's integer overload, so the character appears as its decimal code point.
    return QStringLiteral("(%1 \u2212 %2 %3 %4) mod 26 = %5")
        .arg(qulonglong(row.input))
        .arg(row.base)
        .arg(encrypt ? QStringLiteral("+") : QStringLiteral("\u2212"))
        .arg(shift)
        .arg(row.moved);
}

// The limit and the reported count are both QString sizes, that is UTF-16 units. A text of exactly
// 64 comes back whole; one of 100 becomes its first 64 and "… (100 characters)".
QString shortened(const QString &text, int limit = 64)
{
    return text.size() <= limit
               ? text
               : text.left(limit) + QStringLiteral("\u2026 (%1 characters)").arg(text.size());
}

// A letter row stands for one character, any other row for a run of them, so only the run needs
// building up and cutting short.
QString run_text(const steps::CaesarRow &row)
{
    if (row.kind != steps::CaesarClass::NotLetter)
        return printable(row.input);
    QString shown;
    // The cut comes before the conversion, so a very long run costs no more than 64 units of work.
    // toUcs4 joins surrogate pairs, which lets printable see a character beyond U+FFFF as one code
    // point.
    const QVector<uint> points = row.run.left(64).toUcs4();
    for (uint cp : points)
        shown += printable(char32_t(cp));
    // Tests both lengths because the record keeps run_length apart from the stored text: a run
    // whose stored text is short still gets the suffix when run_length is over 64. The number
    // shown is run_length.
    if (row.run_length > 64 || row.run.size() > 64)
        shown += QStringLiteral("\u2026 (%1 characters)").arg(row.run_length);
    return shown;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Caesar

CaesarStrips::CaesarStrips(int shift, bool encrypt, QWidget *parent)
    : QWidget(parent), shift_(shift), encrypt_(encrypt)
{
    setAccessibleName(QStringLiteral("Alphabets"));
    // Takes focus by Tab although it handles no keys, so that a screen reader can land on it and
    // read the description.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Sets the description for the state with no selection, which would otherwise stay empty until
    // the first row is picked.
    show_row(nullptr);
}

// Copies the row, so the pointer need only be valid during the call; null clears the selection.
void CaesarStrips::show_row(const steps::CaesarRow *row)
{
    if (row)
        row_ = *row;
    else
        row_.reset();
    // Shift 3 turns A into D going forward; going back, (26 − 3) % 26 = 23 gives X. The % 26 keeps
    // a backward shift of 0 on A instead of running past Z. The forward case adds shift_ without
    // wrapping and so relies on a shift from 0 to 25.
    QString words = QStringLiteral("Each letter moves %1 place%2 %3 along the alphabet: A becomes "
                                   "%4.")
                        .arg(shift_)
                        .arg(shift_ == 1 ? QString() : QStringLiteral("s"))
                        .arg(encrypt_ ? QStringLiteral("forward") : QStringLiteral("back"))
                        .arg(QChar(u'A' + (encrypt_ ? shift_ : (26 - shift_) % 26)));
    // The optional is tested before it is read. With no selection neither branch runs and the
    // general sentence stands alone.
    if (row_ && row_->kind != steps::CaesarClass::NotLetter)
        words += QStringLiteral(" Selected: %1 becomes %2, %3.")
                     .arg(printable(row_->input), printable(row_->output),
                          arithmetic(*row_, shift_, encrypt_));
    else if (row_)
        words += QStringLiteral(" Selected: characters that are not letters, passed unchanged.");
    // The painted letters are only pixels to a screen reader, so this text has to change with
    // every selection.
    setAccessibleDescription(words);
    update();
}

// Works out the whole layout from the current size on each paint, so resizing needs no code of its
// own. The lines go in with the columns and the shift label comes last, on top of them.
void CaesarStrips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const qreal margin = 8;
    const qreal cell = (width() - 2 * margin) / 26.0;
    // Bounded by width and height: at 620 by 150 a cell is 604 / 26 = 23.2 wide, and the strip is
    // the smaller of 27.9 and 42. Since each strip takes at most 28% of the height, room is left
    // between them for the lines and the label.
    const qreal strip = std::min<qreal>(cell * 1.2, height() * 0.28);
    const qreal top = margin;
    const qreal bottom = height() - margin - strip;
    QFont font = p.font();
    // The lower bound also keeps the size above zero, which setPixelSize requires, when the widget
    // is tiny. At 620 by 150 it is int(23.2 * 0.6) = 13.
    font.setPixelSize(std::clamp(int(std::min(cell, strip) * 0.6), 7, 20));
    p.setFont(font);

    // Going back by the shift is the same as going forward by 26 minus it, so one formula serves
    // both directions below. Back by 3 is forward by 23, and D, column 3, lands on 26 % 26 = 0, A.
    const int move = encrypt_ ? shift_ : (26 - shift_) % 26;
    // Folds the offset into 0 to 25 even when it is negative, since C++ % keeps the sign: −3
    // becomes 23. The value −1 matches no column, so nothing is highlighted without a selected
    // letter.
    const int selected =
        row_ && row_->kind != steps::CaesarClass::NotLetter ? int(row_->offset % 26 + 26) % 26 : -1;
    for (int i = 0; i < 26; ++i) {
        const qreal x = margin + cell * i;
        const QColor fill =
            i == selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        const QColor ink =
            i == selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        // The top strip is the input alphabet, always A to Z, and the cell below each letter is
        // its output. Forward by 3, Z in column 25 gets (25 + 3) % 26 = 2, C. Because input and
        // output share a column, one comparison with i highlights both.
        for (const auto &[y, letter] : {std::pair{top, i}, std::pair{bottom, (i + move) % 26}}) {
            p.setPen(pal.color(QPalette::Mid));
            p.setBrush(fill);
            p.drawRect(QRectF(x, y, cell, strip));
            // drawText takes its colour from the pen, so the outline's pen has to be replaced
            // before the letter is drawn.
            p.setPen(ink);
            p.drawText(QRectF(x, y, cell, strip), Qt::AlignCenter, QString(QChar(u'A' + letter)));
        }
        // The way from each letter to the one below it.
        QPen pen(i == selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid),
                 i == selected ? 2.5 : 1);
        p.setPen(pen);
        p.drawLine(QPointF(x + cell / 2, top + strip), QPointF(x + cell / 2, bottom));
    }
    // The shift, written across the middle.
    p.setPen(pal.color(QPalette::WindowText));
    const QRectF middle(margin, top + strip, width() - 2 * margin, bottom - top - strip);
    // Measured with a space on either side, which gives the cleared patch some padding around the
    // text drawn later without them.
    QRectF label =
        p.boundingRect(middle, Qt::AlignCenter,
                       QStringLiteral(" %1%2 ")
                           .arg(encrypt_ ? QStringLiteral("+") : QStringLiteral("\u2212"))
                           .arg(shift_));
    // Blanks the lines running behind the label. It must come after the loop that draws them and
    // before the text.
    p.fillRect(label, pal.color(QPalette::Window));
    p.drawText(label, Qt::AlignCenter,
               QStringLiteral("%1%2")
                   .arg(encrypt_ ? QStringLiteral("+") : QStringLiteral("\u2212"))
                   .arg(shift_));
}

// The record must not be null: it is read at once. The caller owns the returned widget, and
// `message` appears only when the key could not be read.
std::unique_ptr<QWidget>
make_caesar_steps_view(const std::shared_ptr<const steps::CaesarSteps> &steps,
                       const QString &message)
{
    auto view = std::make_unique<QWidget>();
    // Installed on the view, so widgets added to it or to a layout nested in it become the view's
    // children and are deleted with it. That is why they are created with a bare new.
    auto *layout = new QVBoxLayout(view.get());
    const bool encrypt = steps->direction == steps::CaesarDirectionStep::Encrypt;
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const steps::CaesarKeyReading &key = steps->key;
    QString reading;
    // The empty box is tested first so that it gets its own wording, not a quotation of nothing
    // followed by "not a whole number".
    if (key.empty)
        reading = QStringLiteral("the key box is empty");
    else if (!key.read)
        reading = QStringLiteral("%1: not a whole number").arg(key.shown);
    else
        reading = QStringLiteral("%1: %2, %3 digit%4, %5 mod 26 = %6")
                      .arg(key.shown)
                      .arg(steps::key_sign_phrase(key.negative))
                      .arg(qulonglong(key.digits))
                      .arg(key.digits == 1 ? QString() : QStringLiteral("s"))
                      .arg(key.negative ? QStringLiteral("\u2212n") : QStringLiteral("n"))
                      .arg(key.remainder);
    add_fact(form, QStringLiteral("Key as read"), reading);
    // Without a key there is no shift to draw and no row to explain, so the view ends here with
    // the window's own message.
    if (!key.read) {
        add_note(layout, QStringLiteral("Nothing was shifted. The window said: ") + message);
        // No table takes up the spare height in this case; the stretch does, and holds the text at
        // the top.
        layout->addStretch();
        return view;
    }
    add_fact(form, QStringLiteral("Shift"),
             QStringLiteral("%1 place%2 %3")
                 .arg(steps->shift)
                 .arg(steps->shift == 1 ? QString() : QStringLiteral("s"))
                 .arg(encrypt ? QStringLiteral("forward") : QStringLiteral("back")));

    const std::vector<steps::CaesarRow> &rows = steps->rows.list();
    auto *strips = new CaesarStrips(steps->shift, encrypt);
    layout->addWidget(strips);
    auto *stepper = new RowStepper(int(rows.size()), QStringLiteral("Row"));
    layout->addWidget(stepper);
    static const QStringList headers = {QStringLiteral("Characters"), QStringLiteral("Class"),
                                        QStringLiteral("Base"), QStringLiteral("Arithmetic"),
                                        QStringLiteral("Output")};
    // The lambda holds its own copy of the shared pointer, so the rows stay valid for as long as
    // it can be called. A capture by reference would dangle once this function returns.
    auto *model = new StepsTableModel(
        headers, int(rows.size()),
        [steps, encrypt](int r, int c) -> QString {
            // The index is not checked; it relies on the model asking only for rows within the
            // count it was given above.
            const steps::CaesarRow &row = steps->rows.list()[std::size_t(r)];
            const bool letter = row.kind != steps::CaesarClass::NotLetter;
            // For E moved forward by 3 the last three cells are 65, "(69 − 65 + 3) mod 26 = 7" and
            // H. A run of other characters leaves Base blank and reads "passed unchanged" and
            // "(the same)".
            switch (c) {
            case 0:
                return run_text(row);
            case 1:
                return steps::words(row.kind).phrase;
            case 2:
                return letter ? QString::number(row.base) : QString();
            case 3:
                return arithmetic(row, steps->shift, encrypt);
            default:
                return letter ? printable(row.output) : QStringLiteral("(the same)");
            }
        },
        view.get());
    QTableView *table = make_steps_table(model, QStringLiteral("Every character"));
    layout->addWidget(table, 1);
    stepper->follow(table);
    // Naming strips as the context object ends the connection when the strip is deleted, so the
    // raw pointer in the lambda is not used after that.
    QObject::connect(stepper, &RowStepper::moved, strips, [strips, steps](int row) {
        strips->show_row(&steps->rows.list()[std::size_t(row)]);
    });
    // Picks out the first row without waiting for a move. An empty record passes null, because
    // front() needs at least one element.
    strips->show_row(rows.empty() ? nullptr : &rows.front());
    return view;
}

// ---------------------------------------------------------------------------------------
// Morse

MorseTimingStrip::MorseTimingStrip(MorseTiming timing, QWidget *parent)
    : QWidget(parent), timing_(std::move(timing))
{
    setAccessibleName(QStringLiteral("Timing"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(70);
    // Set at the beginning and after each gap between codes or words, so the next tone is a code's
    // first mark. Dot, MarkGap, Dash, CodeGap, Dot gives the starts 0 and 4.
    bool starts = true;
    for (std::size_t i = 0; i < timing_.marks.size(); ++i) {
        const MorseMark mark = timing_.marks[i];
        if (starts && is_tone(mark))
            code_starts_.push_back(i);
        // Worked out afresh for each mark, so a gap counts only for the mark right after it; a
        // second gap in a row keeps it set.
        starts = mark == MorseMark::CodeGap || mark == MorseMark::WordGap;
    }
    // Has to follow the loop, since codes() and the description are taken from code_starts_.
    show_code(0);
}

void MorseTimingStrip::show_code(qsizetype code)
{
    // A number past the end stays on the last code: with 5 codes, asking for 5 selects 4. The
    // Morse view counts on this for rows after the last code. With no codes at all the result is
    // 0, which is not a valid index, so users of code_ must test codes() first.
    code_ = std::clamp<qsizetype>(code, 0, std::max<qsizetype>(0, codes() - 1));
    QString words = QStringLiteral("The message lasts %1 units.").arg(timing_.units);
    if (codes() > 0) {
        QStringList marks;
        // Reads from the code's first mark up to and including the gap that ends it. Dot, MarkGap,
        // Dash, CodeGap becomes "dot 1, gap 1, dash 3, then 3 units between codes"; the last code
        // may simply run out of marks.
        for (std::size_t i = code_starts_[std::size_t(code_)]; i < timing_.marks.size(); ++i) {
            const MorseMark m = timing_.marks[i];
            if (m == MorseMark::CodeGap || m == MorseMark::WordGap) {
                marks << (m == MorseMark::CodeGap ? QStringLiteral("then 3 units between codes")
                                                  : QStringLiteral("then 7 units between words"));
                break;
            }
            marks << (m == MorseMark::Dot    ? QStringLiteral("dot 1")
                      : m == MorseMark::Dash ? QStringLiteral("dash 3")
                                             : QStringLiteral("gap 1"));
        }
        // code_ counts from 0, the spoken number from 1.
        words += QStringLiteral(" Code %1 of %2: %3.")
                     .arg(code_ + 1)
                     .arg(codes())
                     .arg(marks.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(words);
    update();
}

// Draws the selected code at the left margin and as many of the following marks as fit; what came
// before is not shown.
void MorseTimingStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const qreal margin = 6;
    // To scale: one unit is the same width everywhere, at least 4 pixels, and about 60
    // units fill the strip.
    const qreal unit = std::max<qreal>(4, (width() - 2 * margin) / 60.0);
    const qreal bar_top = margin + height() * 0.18;
    const qreal bar_height = height() * 0.35;
    QFont font = p.font();
    font.setPixelSize(std::clamp(int(height() * 0.16), 8, 14));
    p.setFont(font);
    p.setPen(pal.color(QPalette::WindowText));
    // Must return before the loop: with no codes, code_ is 0 and code_starts_ has no element to
    // read.
    if (codes() == 0) {
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No code to sound."));
        return;
    }
    qreal x = margin;
    const qreal end = width() - margin;
    for (std::size_t i = code_starts_[std::size_t(code_)]; i < timing_.marks.size() && x < end;
         ++i) {
        const MorseMark m = timing_.marks[i];
        const qreal w = unit * units_of(m);
        if (is_tone(m)) {
            // The selected code reaches up to the next code's first mark, or to the end of the
            // marks if it is the last. With the starts 0 and 4 and code_ 0, tones at indexes below
            // 4 are highlighted and the later ones drawn plain.
            const bool first_code = i < (code_ + 1 < codes() ? code_starts_[std::size_t(code_ + 1)]
                                                             : timing_.marks.size());
            // Cuts the last bar off at the right margin when only part of it fits.
            p.fillRect(QRectF(x, bar_top, std::min(w, end - x), bar_height),
                       first_code ? pal.color(QPalette::Highlight)
                                  : pal.color(QPalette::WindowText));
        } else if (m != MorseMark::MarkGap) {
            // A tick under the gap, longer for a gap between words.
            const qreal tick = m == MorseMark::WordGap ? bar_height : bar_height * 0.5;
            p.setPen(pal.color(QPalette::Mid));
            // Centred in the gap and standing on the bars' lower edge. The gap inside a code gets
            // no tick, only its empty width.
            p.drawLine(QPointF(x + w / 2, bar_top + bar_height - tick),
                       QPointF(x + w / 2, bar_top + bar_height));
        }
        // Advances for gaps as well as tones, which is what keeps the strip to scale.
        x += w;
    }
    // The units, as a ruler.
    p.setPen(pal.color(QPalette::Mid));
    const qreal ruler = bar_top + bar_height + 4;
    // Starts at the same margin as the first mark and uses the same unit, so the ticks line up
    // with the edges of the bars. Every fifth tick, counting from 0, is longer.
    for (int k = 0; margin + k * unit <= end; ++k)
        p.drawLine(QPointF(margin + k * unit, ruler),
                   QPointF(margin + k * unit, ruler + (k % 5 == 0 ? 6 : 3)));
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRectF(margin, ruler + 6, end - margin, height() - ruler - 6),
               Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("1 unit per tick: dot 1, dash 3; gaps 1 inside a code, 3 between "
                              "codes (short tick), 7 between words (long tick)"));
}

namespace {

// Makes spaces countable in a table cell and keeps an empty text from looking like a missing one.
// replace works in place, hence the copy of the const argument.
QString visible(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(nothing)")
                          : QString(text).replace(QLatin1Char(' '), QChar(u'\u2423'));
}

// Play, Stop, Save as WAV..., the speed and the tone, for the sound of `code`.
QWidget *make_sound_controls(const QString &code, MorseTimingStrip *strip)
{
    Q_UNUSED(strip);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    auto *play = new QPushButton(QStringLiteral("Play"));
    auto *stop = new QPushButton(QStringLiteral("Stop"));
    auto *save = new QPushButton(QStringLiteral("Save as WAV\u2026"));
    auto *speed = new QSpinBox;
    speed->setRange(kMorseMinWordsPerMinute, kMorseMaxWordsPerMinute);
    speed->setValue(MorseSoundSettings().words_per_minute);
    speed->setSuffix(QStringLiteral(" wpm"));
    speed->setAccessibleName(QStringLiteral("Speed in words per minute"));
    auto *tone = new QSpinBox;
    // The range goes before the value: a QSpinBox starts out at 0 to 99, and setValue clamps to
    // the range in force, so a higher tone set first would end up as 99.
    tone->setRange(kMorseMinToneHz, kMorseMaxToneHz);
    tone->setSingleStep(50);
    tone->setValue(MorseSoundSettings().tone_hz);
    tone->setSuffix(QStringLiteral(" Hz"));
    tone->setAccessibleName(QStringLiteral("Tone in hertz"));
    auto *speed_label = new QLabel(QStringLiteral("&Speed:"));
    // The buddy gives the label's & shortcut a target: Alt+S moves the focus to the speed box.
    speed_label->setBuddy(speed);
    auto *tone_label = new QLabel(QStringLiteral("&Tone:"));
    tone_label->setBuddy(tone);
    for (QWidget *w : std::initializer_list<QWidget *>{play, stop, save, speed, tone}) {
        w->setStyleSheet(kControlColour);
        w->setFocusPolicy(Qt::StrongFocus);
    }
    row->addWidget(play);
    row->addWidget(stop);
    row->addWidget(save);
    row->addSpacing(12);
    row->addWidget(speed_label);
    row->addWidget(speed);
    row->addWidget(tone_label);
    row->addWidget(tone);
    row->addStretch();
    auto *status = new QLabel;
    status->setWordWrap(true);
    column->addWidget(status);

    auto *player = new MorsePlayer(box);
    // Reads the boxes when called, so Play and Save each use the speed and tone set at the moment
    // of the click.
    auto settings = [speed, tone] { return MorseSoundSettings{speed->value(), tone->value()}; };
    stop->setEnabled(false);
    // Only Play is switched off when sound is unavailable. Saving does not go through the player,
    // so that button stays usable.
    if (const auto reason = MorsePlayer::unavailable_reason()) {
        play->setEnabled(false);
        status->setText(*reason);
        play->setToolTip(*reason);
    }
    // Capturing by copy stores the QString itself, although `code` is a reference here, so the
    // text is still there when the button is clicked long after this call.
    QObject::connect(play, &QPushButton::clicked, player, [=] {
        // A returned text means that playing did not start; it is shown, and Stop keeps its state.
        if (const auto problem = player->play(code, settings())) {
            status->setText(*problem);
            return;
        }
        stop->setEnabled(true);
        status->setText(QStringLiteral("Playing\u2026"));
    });
    QObject::connect(stop, &QPushButton::clicked, player, &MorsePlayer::stop);
    // The button and the status are reset on the player's signal and not on the press of Stop, so
    // they follow what the player reports.
    QObject::connect(player, &MorsePlayer::stopped, stop, [stop, status] {
        stop->setEnabled(false);
        status->clear();
    });
    QObject::connect(save, &QPushButton::clicked, box, [=] {
        const QString path = QFileDialog::getSaveFileName(box, QStringLiteral("Save as WAV"),
                                                          QStringLiteral("morse.wav"),
                                                          QStringLiteral("WAV sound (*.wav)"));
        // Cancelling the dialog gives an empty path; the status line is left as it was.
        if (path.isEmpty())
            return;
        const auto problem = save_morse_wav(path, code, settings());
        status->setText(problem ? *problem : QStringLiteral("Saved ") + path);
    });
    return box;
}

}  // namespace

// `code` has to be the text that the record describes: the rows are matched to the strip's codes
// by counting alone, so a different text would select the wrong sounds.
std::unique_ptr<QWidget>
make_morse_steps_view(const std::shared_ptr<const steps::MorseSteps> &steps, const QString &code)
{
    auto view = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(view.get());
    MorseTiming timing = morse_timing(code);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // These figures are for 20 wpm whatever the speed box says. By the usual 50-unit word, 20
    // words are 1000 units a minute, or 60 ms each, so 100 units take 6.00 s.
    add_fact(form, QStringLiteral("Length"),
             QStringLiteral("%1 units in %2 codes; at 20 wpm a unit lasts 60 ms, %3 s in all")
                 .arg(qulonglong(steps->total_units))
                 .arg(qulonglong(steps->codes))
                 .arg(double(steps->total_units) * 0.06, 0, 'f', 2));
    auto *strip = new MorseTimingStrip(std::move(timing));
    layout->addWidget(strip);
    layout->addWidget(make_sound_controls(code, strip));

    const bool encode = steps->encode;
    // Only the list for the record's direction is used. The count, the cells and the code
    // numbering below must all choose the same one, since the count bounds every index.
    const int count = int(encode ? steps->encoded.list().size() : steps->decoded.list().size());
    auto *stepper =
        new RowStepper(count, encode ? QStringLiteral("Character") : QStringLiteral("Piece"));
    layout->addWidget(stepper);
    const QStringList headers =
        encode ? QStringList{QStringLiteral("Character"), QStringLiteral("Code point"),
                             QStringLiteral("What it became"), QStringLiteral("Written"),
                             QStringLiteral("Units")}
               : QStringList{QStringLiteral("Piece"), QStringLiteral("What it is"),
                             QStringLiteral("Written"), QStringLiteral("Units")};
    auto *model = new StepsTableModel(
        headers, count,
        [steps, encode](int r, int c) -> QString {
            if (encode) {
                const steps::MorseEncodeRow &row = steps->encoded.list()[std::size_t(r)];
                switch (c) {
                case 0:
                    return printable(row.input);
                case 1:
                    return code_point_name(row.input);
                case 2:
                    return steps::words(row.kind).phrase;
                case 3:
                    return visible(row.output);
                default:
                    return row.units ? QString::number(row.units) : QString();
                }
            }
            // Reached only when decoding, as each encoding column has returned by now.
            const steps::MorseDecodeRow &row = steps->decoded.list()[std::size_t(r)];
            switch (c) {
            case 0:
                return visible(shortened(row.piece));
            case 1:
                return steps::words(row.kind).phrase;
            case 2:
                // The space that ends a token is added before visible runs, so it shows as a mark:
                // E at a token's end appears as E␣.
                return visible(row.output + (row.token_end ? QStringLiteral(" ") : QString()));
            default:
                return row.units ? QString::number(row.units) : QString();
            }
        },
        view.get());
    QTableView *table = make_steps_table(model, encode ? QStringLiteral("Every character")
                                                       : QStringLiteral("Every piece"));
    layout->addWidget(table, 1);
    stepper->follow(table);

    // The strip starts at the code of the selected row, or the next one after it.
    auto code_before = std::make_shared<std::vector<qsizetype>>();
    code_before->reserve(std::size_t(count));
    qsizetype seen = 0;
    for (int r = 0; r < count; ++r) {
        // Stored before counting the row itself, so a code row gets its own 0-based number and any
        // other row that of the next code. Code, gap, Code gives 0, 1, 1. A row after the last
        // code gets the total, which show_code brings back to the last one.
        code_before->push_back(seen);
        const bool is_code =
            encode ? steps->encoded.list()[std::size_t(r)].kind == steps::MorseEncodeKind::Code
                   : steps->decoded.list()[std::size_t(r)].kind == steps::MorseDecodeKind::Code;
        seen += is_code ? 1 : 0;
    }
    // No first call is needed, because the strip's constructor has already selected code 0.
    QObject::connect(stepper, &RowStepper::moved, strip, [strip, code_before](int row) {
        strip->show_code((*code_before)[std::size_t(row)]);
    });
    return view;
}

// ---------------------------------------------------------------------------------------
// Binary

std::unique_ptr<QWidget>
make_binary_steps_view(const std::shared_ptr<const steps::BinarySteps> &steps)
{
    // Has no strip to drive, so the stepper is tied to the table only and moved is left
    // unconnected here.
    auto view = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(view.get());
    const bool encode = steps->encode;
    const int count = int(encode ? steps->encoded.list().size() : steps->decoded.list().size());
    add_note(layout, encode ? QStringLiteral("Each character's code point in base 2 between "
                                             "brackets; the space stays a space.")
                            : QStringLiteral("Each bracketed group read as a base-2 number and "
                                             "its character; everything else is skipped, with "
                                             "the reason."));
    const QStringList headers =
        encode ? QStringList{QStringLiteral("Character"), QStringLiteral("Code point"),
                             QStringLiteral("Decimal"), QStringLiteral("Base 2"),
                             QStringLiteral("Written")}
               : QStringList{QStringLiteral("Text read"), QStringLiteral("What it is"),
                             QStringLiteral("Value"), QStringLiteral("Character"),
                             QStringLiteral("Skipped because")};
    auto *model = new StepsTableModel(
        headers, count,
        [steps, encode](int r, int c) -> QString {
            if (encode) {
                const steps::BinaryEncodeRow &row = steps->encoded.list()[std::size_t(r)];
                switch (c) {
                case 0:
                    return printable(row.code_point);
                case 1:
                    return code_point_name(row.code_point);
                case 2:
                    return QString::number(qulonglong(row.code_point));
                case 3:
                    // Written without leading zeros: A, 65, gives the seven digits 1000001.
                    return QString::number(qulonglong(row.code_point), 2);
                default:
                    return visible(row.output);
                }
            }
            const steps::BinaryDecodeRow &row = steps->decoded.list()[std::size_t(r)];
            // Value and Character are filled in only for a bracketed group; skipped text leaves
            // both blank and is explained by its reason.
            const bool group = row.kind == steps::BinaryDecodeKind::Group;
            switch (c) {
            case 0:
                return visible(shortened(row.input));
            case 1:
                return steps::words(row.kind).phrase;
            case 2:
                return group ? code_point_name(row.value) : QString();
            case 3:
                return group ? printable(row.value) : QString();
            default:
                return steps::words(row.reason).phrase;
            }
        },
        view.get());
    QTableView *table = make_steps_table(model, encode ? QStringLiteral("Every character")
                                                       : QStringLiteral("Every group"));
    layout->addWidget(table, 1);
    auto *stepper =
        new RowStepper(count, encode ? QStringLiteral("Character") : QStringLiteral("Row"));
    layout->addWidget(stepper);
    stepper->follow(table);
    return view;
}

}  // namespace cipherdesk::ui
