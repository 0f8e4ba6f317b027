// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/steps_view_common.h"

#include "windows/window_common.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace cipherdesk::ui {

// Supplies the widgets and drawing helpers the Steps views are built from. The table model stores
// only headers, a fixed row count and a callback, so whatever the callback refers to must live as
// long as the model. In RowStepper the buttons, the slider and a followed table all lead to
// set_current, the one place where the current row changes, and its early return on an unchanged
// row ends the echoes between them.
StepsTableModel::StepsTableModel(QStringList headers, int rows, Cell cell, QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), rows_(rows), cell_(std::move(cell))
{
}

int StepsTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : rows_;
}

int StepsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant StepsTableModel::data(const QModelIndex &index, int role) const
{
    // The tooltip repeats the cell's text, so a cell cut short by a narrow column can still be
    // read whole. Other roles return an empty value, which leaves fonts, colours and alignment to
    // the view's defaults.
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole))
        return {};
    return cell_(index.row(), index.column());
}

QVariant StepsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // Row titles count from 1: section 0 reads "1".
    if (orientation != Qt::Horizontal)
        return QString::number(section + 1);
    QString title = section >= 0 && section < headers_.size() ? headers_.at(section) : QString();
    if (role == Qt::AccessibleTextRole)
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title;
}

QSize StepsTable::sizeHint() const
{
    // Measured with the fonts the style sheet gives (a bold title is wider), which the
    // sizes set when the table was made did not know yet.
    ensurePolished();
    horizontalHeader()->ensurePolished();
    int columns = 0;
    // Each column counts with the wider of its title and its cells: a title of 80 pixels over
    // cells of 120 adds 120.
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        columns += std::max(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
    // Room for the vertical scroll bar is always included, so that its appearance does not cover
    // part of the last column.
    const int width = 2 * frameWidth() + verticalHeader()->sizeHint().width() + columns +
                      verticalScrollBar()->sizeHint().width();
    return {width, QTableView::sizeHint().height()};
}

QTableView *make_steps_table(QAbstractItemModel *model, const QString &accessible_name)
{
    auto *table = new StepsTable;
    // Set before the columns are sized below, which needs the model's titles and cells. The view
    // does not take ownership of the model.
    table->setModel(model);
    table->setAccessibleName(accessible_name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setStyleSheet(kControlColour);
    // Every row the same height, set once: a long text's table is laid out in no time.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus 6 pixels: a font 16 pixels high gives rows of 22. Word wrap is off
    // above, so one line is enough.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(false);
    // Sized once for the headers and the first rows; Qt looks at a bounded number of rows.
    table->horizontalHeader()->setResizeContentsPrecision(200);
    table->resizeColumnsToContents();
    // Tab leaves the table for the next widget instead of walking through every cell.
    table->setTabKeyNavigation(false);
    return table;
}

QLineEdit *add_fact(QFormLayout *form, const QString &name, const QString &value)
{
    auto *box = new QLineEdit(value);
    box->setReadOnly(true);
    box->setAccessibleName(name);
    box->setStyleSheet(kControlColour);
    // Shows the start of a long value; the cursor otherwise stands at the end of the text and
    // scrolls the box there.
    box->setCursorPosition(0);
    auto *label = new QLabel(name + QLatin1Char(':'));
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

RowStepper::RowStepper(int count, const QString &noun, QWidget *parent)
    : QWidget(parent), count_(count), noun_(noun)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    previous_ = new QPushButton(QStringLiteral("Previous"));
    next_ = new QPushButton(QStringLiteral("Next"));
    for (QPushButton *b : {previous_, next_}) {
        b->setStyleSheet(kControlColour);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    slider_ = new QSlider(Qt::Horizontal);
    // 40 rows give 0 to 39; with no rows the maximum stays 0 instead of falling to -1.
    slider_->setRange(0, std::max(0, count - 1));
    slider_->setAccessibleName(noun + QStringLiteral(" to show"));
    slider_->setFocusPolicy(Qt::StrongFocus);
    position_ = new QLabel;
    position_->setBuddy(slider_);
    row->addWidget(previous_);
    row->addWidget(slider_, 1);
    row->addWidget(next_);
    row->addWidget(position_);
    connect(previous_, &QPushButton::clicked, this, &RowStepper::previous);
    connect(next_, &QPushButton::clicked, this, &RowStepper::next);
    connect(slider_, &QSlider::valueChanged, this, &RowStepper::set_current);
    setEnabled(count > 0);
    // current_ is still -1, so row 0 counts as a change and the position text and button states
    // get their first values.
    set_current(0);
}

void RowStepper::set_current(int row)
{
    if (count_ == 0) {
        position_->setText(QStringLiteral("No %1").arg(noun_.toLower()));
        return;
    }
    // Previous on the first row and Next on the last clamp back to the current row, and the test
    // below then returns without a signal.
    row = std::clamp(row, 0, count_ - 1);
    if (row == current_)
        return;
    // Stored before the slider and the table are moved, because both call back into set_current.
    // Those nested calls find the row unchanged and return, so moved is emitted once per change.
    current_ = row;
    position_->setText(QStringLiteral("%1 %2 of %3").arg(noun_).arg(row + 1).arg(count_));
    if (slider_->value() != row)
        slider_->setValue(row);
    previous_->setEnabled(row > 0);
    next_->setEnabled(row + 1 < count_);
    // Skipped when the move came from the table itself, which is already on this row.
    if (table_ && table_->currentIndex().row() != row) {
        const QModelIndex index = table_->model()->index(row, 0);
        table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        table_->scrollTo(index);
    }
    emit moved(row);
}

// The table needs its model first, since setModel creates the selection model connected here; a
// model set later would not be followed. The pointer is not owned, so the table must outlive any
// further use of the stepper.
void RowStepper::follow(QTableView *table)
{
    table_ = table;
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The index is invalid when the table loses its current row; the stepper then
                // keeps its own.
                if (current.isValid())
                    set_current(current.row());
            });
    if (count_ > 0) {
        // Brings the table to the stepper's row. The row does not change, so moved is not emitted.
        const QModelIndex index = table->model()->index(current_, 0);
        table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    }
}

QString printable(char32_t code_point)
{
    const uint cp = uint(code_point);
    if (cp == 0x20)
        return QStringLiteral("(space)");
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return QStringLiteral("(lone surrogate %1)").arg(code_point_name(code_point));
    // Catches characters with no visible shape, such as a line feed (0x0A), a zero-width space
    // (0x200B) or the line separator (0x2028). Values past 0x10FFFF lie outside Unicode and need
    // their own test.
    const QChar::Category category = QChar::category(cp);
    if (category == QChar::Other_Control || category == QChar::Other_Format ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
        cp > 0x10FFFF)
        return QStringLiteral("(%1)").arg(code_point_name(code_point));
    return QString::fromUcs4(&code_point, 1);
}

void draw_signal_path(QPainter &p, const QPainterPath &there, const QPainterPath &home,
                      const QColor &forward, const QColor &back, qreal cell)
{
    // A cell of 30 gives a line of 3.6; a cell of 10 would give 1.2 and is raised to 1.5.
    const qreal line = std::max<qreal>(1.5, cell * 0.12);
    // Without this, drawPath would fill the area the path encloses. The painter's brush and pen
    // stay changed on return.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(forward, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(there);
    p.setPen(QPen(back, line, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(home);
}

}  // namespace cipherdesk::ui
