// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Lab's analysis tabs share: their charts, painted with the desktop palette
// and scaled to their size (a bar chart whose bars may be chosen by a click or the arrow
// keys, and a scale with marks on it), and the way a tab follows the text under study.
// The tab that owns a chart gives it its numbers and the words that read them out.

#include "windows/lab/drawings.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace cipherdesk::ui {

struct BarChartData {
    QStringList labels;            // one per bar
    std::vector<double> values;    // the bars' heights, 0 or more
    std::vector<double> expected;  // a second, outlined bar beside each; empty for none
    std::optional<int> marked;     // a bar drawn in the highlight colour, with `mark_text`
    QString mark_text;
};

// Bars standing in a row (columns) or lying one under another (rows, with the label on
// the left and `value_texts` on the right).
class BarChart : public DrawnControl {
    Q_OBJECT

public:
    BarChart(const QString &name, Qt::Orientation orientation, QWidget *parent = nullptr);

    // New numbers and the description that reads them out. The chosen bar stays when it
    // still exists.
    void set_data(BarChartData bars, const QString &description,
                  const QStringList &value_texts = {});
    const BarChartData &data() const { return data_; }

    // With choosing on, a click on a bar or Left, Right, Up, Down, Home and End choose one.
    void set_choosable(bool choosable) { choosable_ = choosable; }
    std::optional<int> chosen() const { return chosen_; }
    void choose(int index);
    // Where bar `index` stands, for tests and tools that click it as a user would.
    QRect bar_rect(int index) const;

signals:
    void chosen_changed(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect plot_area() const;
    double top_value() const;
    void paint_columns(QPainter &p) const;
    void paint_rows(QPainter &p) const;
    void paint_bar(QPainter &p, const QRectF &bar, int index) const;

    Qt::Orientation orientation_;
    BarChartData data_;
    QStringList value_texts_;
    std::optional<int> chosen_;
    bool choosable_ = false;
};

// A number line with the text's value marked above it and reference values marked
// below it, such as the index of coincidence beside the language's and random letters'.
class ScaleChart : public DrawnControl {
    Q_OBJECT

public:
    struct Mark {
        QString label;
        double value = 0;
    };

    ScaleChart(const QString &name, QWidget *parent = nullptr);

    // Shows `value` (none: no marker) against `references` on a line from `low` to `high`,
    // widened to hold every value, with the numbers written to `decimals` places.
    void set_marks(std::optional<Mark> value, std::vector<Mark> references, double low, double high,
                   int decimals, const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Mark> value_;
    std::vector<Mark> references_;
    double low_ = 0;
    double high_ = 1;
    int decimals_ = 2;
};

// Keeps a tab's findings in step with the text under study. A change is worked on once
// the events already waiting are handled, so that a burst of keys costs one refresh, and
// only while the tab is shown; a hidden tab catches up when it is next shown.
class TextFollower : public QObject {
    Q_OBJECT

public:
    TextFollower(QPlainTextEdit *text, QWidget *page, std::function<void()> refresh);

    // Something the findings depend on has changed (the text, or the tab's own choice).
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QWidget *page_;
    std::function<void()> refresh_;
    QTimer timer_;
    bool stale_ = true;
};

}  // namespace cipherdesk::ui
