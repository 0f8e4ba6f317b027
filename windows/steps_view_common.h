// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces shared by the methods' Steps views: a table model read straight from the steps
// (never a widget per cell), its view with headers, a row of facts, and the stepper that
// moves through the rows (a slider, Previous and Next, the Left and Right keys).

#include "ciphers/steps_words.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>

namespace cipherdesk::ui {

// A read-only table whose cells are computed when the view asks for them.
class StepsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using Cell = std::function<QString(int row, int column)>;

    StepsTableModel(QStringList headers, int rows, Cell cell, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell, as shown.
    QString text(int row, int column) const { return cell_(row, column); }

private:
    QStringList headers_;
    int rows_;
    Cell cell_;
};

// A steps table wants the width of all its columns, so that the Steps window opens wide
// enough to show each title and cell whole.
class StepsTable : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    QSize sizeHint() const override;
};

// A table view on `model`, named for accessibility, one whole row selected at a time,
// its columns sized to their titles and first rows. A title may hold a line break, where
// it wraps; screen readers hear a space there.
QTableView *make_steps_table(QAbstractItemModel *model, const QString &accessible_name);

// Adds "name:" and a read-only box showing `value`; the label is the box's buddy.
QLineEdit *add_fact(QFormLayout *form, const QString &name, const QString &value);

// Moves through rows 0 to count - 1: a slider, "Previous" and "Next", and a line saying
// where it is. Keeps a table's selection in step both ways.
class RowStepper : public QWidget {
    Q_OBJECT

public:
    // `noun` names a row in the position line ("Letter 3 of 40").
    RowStepper(int count, const QString &noun, QWidget *parent = nullptr);

    int current() const { return current_; }
    int count() const { return count_; }
    void set_current(int row);
    void previous() { set_current(current_ - 1); }
    void next() { set_current(current_ + 1); }
    // Follows and drives the selection of `table`.
    void follow(QTableView *table);

    QSlider *slider() const { return slider_; }
    QPushButton *previous_button() const { return previous_; }
    QPushButton *next_button() const { return next_; }

signals:
    void moved(int row);

private:
    int count_;
    int current_ = -1;
    QString noun_;
    QSlider *slider_;
    QPushButton *previous_;
    QPushButton *next_;
    QLabel *position_;
    QTableView *table_ = nullptr;
};

// The steps' shared words (ciphers/steps_words.h).
using steps::code_point_name;
using steps::hex;
using steps::spaced_hex;

// A code point as text, with a lone surrogate or a control character shown by its name
// instead, so that a table never shows an invisible or broken cell.
QString printable(char32_t code_point);

// A rotor drawing's signal: the way in solid in `forward`, the way back dashed in `back`,
// the line as thick as the letter cell allows.
void draw_signal_path(QPainter &p, const QPainterPath &there, const QPainterPath &home,
                      const QColor &forward, const QColor &back, qreal cell);

}  // namespace cipherdesk::ui
