// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/charts.h"

#include "windows/qt_compat.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace cipherdesk::ui {

namespace {

// A bar's share of its slot, so that neighbours stand apart.
constexpr double kBarShare = 0.72;

}  // namespace

// Horizontal sets the bars side by side as columns; the other orientation lists them as rows, one
// under the other.
BarChart::BarChart(const QString &name, Qt::Orientation orientation, QWidget *parent)
    : DrawnControl(name, orientation == Qt::Horizontal ? QSize(620, 220) : QSize(520, 200),
                   orientation == Qt::Horizontal ? QSize(300, 120) : QSize(240, 100), parent),
      orientation_(orientation)
{
}

// Replaces the data but keeps the chosen index while it still fits: choice 5 survives among 26
// values and is dropped when only 5 remain. Dropping it emits no chosen_changed, so the caller
// must clear whatever it shows for the old choice.
void BarChart::set_data(BarChartData bars, const QString &description,
                        const QStringList &value_texts)
{
    data_ = std::move(bars);
    value_texts_ = value_texts;
    if (chosen_ && *chosen_ >= int(data_.values.size()))
        chosen_.reset();
    setAccessibleDescription(description);
    update();
}

// An index out of range or already chosen is ignored without a signal, so an arrow key held at the
// last bar emits nothing. The choosable setting restricts only mouse and keyboard, not calls from
// code.
void BarChart::choose(int index)
{
    if (index < 0 || index >= int(data_.values.size()) || chosen_ == index)
        return;
    // Stored before the signal goes out, so that a slot asking for the choice sees the new one.
    chosen_ = index;
    update();
    emit chosen_changed(index);
}

QRect BarChart::plot_area() const
{
    const int line = fontMetrics().height();
    const QRect all = rect().adjusted(4, 4, -4, -4);
    if (orientation_ == Qt::Horizontal)  // labels below, the mark's words above
        return all.adjusted(0, line + 2, 0, -(line + 4));
    // Rows: labels on the left (the chosen one in bold), the value texts on the right.
    QFont bold = font();
    // Every label is measured in bold, whichever is chosen, so that choosing another row never
    // shifts the bars.
    bold.setBold(true);
    const QFontMetrics bold_metrics(bold);
    int label_width = 0;
    for (const QString &label : data_.labels)
        label_width = std::max(label_width, bold_metrics.horizontalAdvance(label));
    int value_width = 0;
    for (const QString &text : value_texts_)
        value_width = std::max(value_width, fontMetrics().horizontalAdvance(text));
    // Labels 50 pixels wide and value texts 30 wide take 58 from the left and 38 from the right,
    // the extra 8 being the gap that paint_rows leaves.
    return all.adjusted(label_width + 8, 0, -(value_width + 8), 0);
}

// Expected values count too, so that both kinds of bar share one scale. With nothing above zero
// the result is 1, which keeps paint_columns from dividing by zero.
double BarChart::top_value() const
{
    double top = 0;
    for (const double v : data_.values)
        top = std::max(top, v);
    for (const double v : data_.expected)
        top = std::max(top, v);
    return top > 0 ? top : 1;
}

// Gives the whole slot, not the painted bar. Painting and mouse clicks both use it, so a click
// above a short column still finds its key.
QRect BarChart::bar_rect(int index) const
{
    const QRect area = plot_area();
    const int count = std::max<int>(1, int(data_.values.size()));
    if (orientation_ == Qt::Horizontal) {
        // A plot 520 pixels wide with 26 values has slots of 20, and index 3 starts 60 from the
        // left edge.
        const double slot = double(area.width()) / count;
        return QRectF(area.left() + slot * index, area.top(), slot, area.height()).toRect();
    }
    // Rows keep a readable height and stand from the top, however few they are.
    const double slot = std::min(double(area.height()) / count, fontMetrics().height() * 2.4);
    // With a plot 200 high, two values and a font height of 15, the slot is the smaller of 100 and
    // 36, so the rows start at 0 and 36.
    return QRectF(area.left(), area.top() + slot * index, area.width(), slot).toRect();
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (orientation_ == Qt::Horizontal)
        paint_columns(p);
    else
        paint_rows(p);
}

// Leaves its own pen and brush set on the painter, so callers set theirs again before drawing
// anything more.
void BarChart::paint_bar(QPainter &p, const QRectF &bar, int index) const
{
    const QPalette &pal = palette();
    // Beside expected bars every bar is the text's own and takes the highlight; alone, only
    // the marked one does.
    const bool marked = data_.marked == index || !data_.expected.empty();
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(marked ? QPalette::Highlight : QPalette::Mid));
    p.drawRect(bar);
    if (chosen_ == index) {
        p.setPen(QPen(pal.color(QPalette::Text), 2));
        // No fill, or the outline for the choice would cover the bar just drawn.
        p.setBrush(Qt::NoBrush);
        p.drawRect(bar.adjusted(-2, -2, 2, 2));
    }
}

void BarChart::paint_columns(QPainter &p) const
{
    const QPalette &pal = palette();
    const QRect area = plot_area();
    const double top = top_value();
    const int line = fontMetrics().height();
    // When expected values are given there must be one for each value, as both lists are read with
    // the same index.
    const bool two = !data_.expected.empty();
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    for (int i = 0; i < int(data_.values.size()); ++i) {
        const QRectF slot = bar_rect(i);
        // In a slot of 20, a lone bar is 14.4 wide; a pair gets 7.2 each. Either way the group
        // starts 7.2 left of the centre and so stays centred.
        const double width = slot.width() * kBarShare / (two ? 2 : 1);
        const double left = slot.center().x() - (two ? width : width / 2);
        const double height = area.height() * data_.values[std::size_t(i)] / top;
        paint_bar(p, QRectF(left, area.bottom() - height, width, height), i);
        if (two) {
            // The expected count: an outline beside the bar, in the text colour.
            const double expected = area.height() * data_.expected[std::size_t(i)] / top;
            p.setPen(QPen(pal.color(QPalette::Text), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(left + width, area.bottom() - expected, width, expected));
        }
        p.setPen(pal.color(chosen_ == i ? QPalette::Text : QPalette::WindowText));
        // The painter keeps its font from one column to the next, so bold is set or cleared each
        // time.
        QFont font = p.font();
        font.setBold(chosen_ == i || data_.marked == i);
        p.setFont(font);
        p.drawText(QRectF(slot.left(), area.bottom() + 2, slot.width(), line), Qt::AlignCenter,
                   data_.labels.value(i));
        if (data_.marked == i && !data_.mark_text.isEmpty()) {
            // A full column still has room for these words, because plot_area reserves a line
            // above: y comes to 3 there, and the clamp keeps it from going negative.
            const double y = area.bottom() - height - line - 2;
            // Measured with the painter's font, already bold at this point; the words may be wider
            // than the slot.
            const int w = p.fontMetrics().horizontalAdvance(data_.mark_text) + 4;
            p.drawText(QRectF(slot.center().x() - w / 2.0, std::max(0.0, y), w, line),
                       Qt::AlignCenter, data_.mark_text);
        }
    }
}

void BarChart::paint_rows(QPainter &p) const
{
    const QPalette &pal = palette();
    const QRect area = plot_area();
    // Rows show shares of a whole, so their scale is the whole, not the largest.
    for (int i = 0; i < int(data_.values.size()); ++i) {
        const QRectF slot = bar_rect(i);
        // At the largest slot, 2.4 font heights, the 0.72 share would be about 1.73, so the cap of
        // 1.5 applies.
        const double height = std::min(slot.height() * kBarShare, fontMetrics().height() * 1.5);
        // Values are fractions of 1: on a plot 300 wide, 0.25 draws 75 pixels, and anything above
        // 1 stops at 300.
        const double width = area.width() * std::clamp(data_.values[std::size_t(i)], 0.0, 1.0);
        const QRectF bar(area.left(), slot.center().y() - height / 2, width, height);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(Qt::NoBrush);
        // The empty frame marks the whole; it is drawn first so that the bar lies over it.
        p.drawRect(QRectF(area.left(), bar.top(), area.width(), height));
        paint_bar(p, bar, i);
        p.setPen(pal.color(QPalette::Text));
        QFont font = p.font();
        font.setBold(chosen_ == i);
        p.setFont(font);
        p.drawText(QRectF(0, slot.top(), area.left() - 8, slot.height()),
                   Qt::AlignRight | Qt::AlignVCenter, data_.labels.value(i));
        p.drawText(
            QRectF(area.right() + 8, slot.top(), rect().width() - area.right() - 8, slot.height()),
            Qt::AlignLeft | Qt::AlignVCenter, value_texts_.value(i));
    }
}

void BarChart::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken even when bars cannot be chosen.
    setFocus(Qt::MouseFocusReason);
    if (!choosable_)
        return;
    const QPoint at = mouse_position(*event).toPoint();
    for (int i = 0; i < int(data_.values.size()); ++i)
        if (bar_rect(i).contains(at))
            choose(i);
}

void BarChart::keyPressEvent(QKeyEvent *event)
{
    // This is -1 for an empty chart, which must leave here, before the cases below use it as an
    // index.
    const int last = int(data_.values.size()) - 1;
    if (!choosable_ || last < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int now = chosen_.value_or(0);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        choose(std::max(0, now - 1));
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // With nothing chosen yet, the first press lands on bar 0 instead of skipping to bar 1.
        choose(chosen_ ? std::min(last, now + 1) : 0);
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(last);
        break;
    default:
        // Other keys go to the base class, which leaves them for the parent to handle.
        QWidget::keyPressEvent(event);
    }
}

ScaleChart::ScaleChart(const QString &name, QWidget *parent)
    : DrawnControl(name, {520, 70}, {240, 60}, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The given low and high are only a starting range, widened until the marks all fit: a range of 0
// to 10 with a reference at 12 becomes 0 to 12. Without a value, only the references are drawn.
void ScaleChart::set_marks(std::optional<Mark> value, std::vector<Mark> references, double low,
                           double high, int decimals, const QString &description)
{
    value_ = std::move(value);
    references_ = std::move(references);
    for (const Mark &m : references_) {
        low = std::min(low, m.value);
        high = std::max(high, m.value);
    }
    if (value_) {
        low = std::min(low, value_->value);
        high = std::max(high, value_->value);
    }
    low_ = low;
    // Equal ends would make the position formula in paintEvent divide by zero, so the scale is
    // made 1 wide.
    high_ = high > low ? high : low + 1;
    decimals_ = decimals;
    setAccessibleDescription(description);
    update();
}

void ScaleChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    const int line = fontMetrics().height();
    const double left = 8 + fontMetrics().horizontalAdvance(QStringLiteral("0.0000")) / 2.0;
    const double right = width() - left;
    const double axis = height() / 2.0;
    // With low 0, high 10 and an axis from 30 to 230, the value 2.5 falls at 80.
    auto x_of = [&](double v) { return left + (right - left) * (v - low_) / (high_ - low_); };
    p.setPen(QPen(pal.color(QPalette::Mid), 2));
    p.drawLine(QPointF(left, axis), QPointF(right, axis));
    auto text_at = [&](double x, double y, const QString &text) {
        const double w = p.fontMetrics().horizontalAdvance(text) + 4;
        // Centred on the mark, but pushed inwards near an end so that the words stay inside the
        // widget.
        const double at = std::clamp(x - w / 2, 0.0, width() - w);
        p.drawText(QRectF(at, y, w, line), Qt::AlignCenter, text);
    };
    p.setPen(pal.color(QPalette::Text));
    // References go below the axis and the measured value above it, so that their texts do not
    // collide when they lie close together.
    for (const Mark &m : references_) {
        const double x = x_of(m.value);
        p.drawLine(QPointF(x, axis - 6), QPointF(x, axis + 6));
        text_at(x, axis + 6, QStringLiteral("%1 %2").arg(m.label).arg(m.value, 0, 'f', decimals_));
    }
    if (value_) {
        const double x = x_of(value_->value);
        p.setPen(Qt::NoPen);
        p.setBrush(pal.color(QPalette::Highlight));
        const QPointF tip(x, axis);
        // A triangle standing on its point, the tip touching the axis at the value.
        const QPointF corners[] = {tip, tip + QPointF(-6, -10), tip + QPointF(6, -10)};
        p.drawPolygon(corners, 3);
        p.setPen(pal.color(QPalette::Text));
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        text_at(x, axis - 10 - line,
                QStringLiteral("%1 %2").arg(value_->label).arg(value_->value, 0, 'f', decimals_));
    }
}

// Runs the refresh when the text changes, but only while the page is visible; otherwise the change
// is remembered until the page is shown. As a child of the page, it does not outlive it.
TextFollower::TextFollower(QPlainTextEdit *text, QWidget *page, std::function<void()> refresh)
    : QObject(page), page_(page), refresh_(std::move(refresh))
{
    timer_.setSingleShot(true);
    // A zero interval waits until control returns to the event loop. Each further change restarts
    // the timer, so a burst of edits in one handler costs a single refresh.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TextFollower::run);
    connect(text, &QPlainTextEdit::textChanged, this, &TextFollower::changed);
    page_->installEventFilter(this);
}

void TextFollower::changed()
{
    stale_ = true;
    if (page_->isVisible())
        timer_.start();
}

void TextFollower::run()
{
    // Checked again because, since the timer started, the page may have been hidden or already
    // refreshed on being shown.
    if (!stale_ || !page_->isVisible())
        return;
    // Cleared before the call, so that a change made during the refresh marks the page stale again
    // instead of being lost.
    stale_ = false;
    refresh_();
}

bool TextFollower::eventFilter(QObject *watched, QEvent *event)
{
    // Shown with stale findings: brought up to date before it is painted.
    if (watched == page_ && event->type() == QEvent::Show && stale_) {
        // A timer still pending will find the flag cleared and do nothing.
        stale_ = false;
        refresh_();
    }
    // The event is passed on, not consumed, so the page still handles its own showing.
    return QObject::eventFilter(watched, event);
}

}  // namespace cipherdesk::ui
