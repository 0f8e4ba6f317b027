// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/window_common.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>

#include <algorithm>

namespace cipherdesk::ui {

QLabel *add_label(QVBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text);  // owned by the layout's widget
    layout->addWidget(label);
    return label;
}

QPushButton *add_button(QVBoxLayout *layout, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setStyleSheet(kControlColour);
    button->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(button);
    return button;
}

QTextEdit *add_input_box(QVBoxLayout *layout, QLabel *label, const QString &accessible_name)
{
    auto *box = new QTextEdit;
    box->setStyleSheet(kControlColour);
    box->setAcceptRichText(false);
    // Tab moves on to the next widget instead of typing a tab into the box.
    box->setTabChangesFocus(true);
    if (label)
        label->setBuddy(box);
    if (!accessible_name.isEmpty())
        box->setAccessibleName(accessible_name);
    else if (label)
        box->setAccessibleName(label->text());
    layout->addWidget(box);
    return box;
}

QTextEdit *add_result_box(QVBoxLayout *layout)
{
    auto *box = new QTextEdit;
    box->setAcceptRichText(false);
    box->setTabChangesFocus(true);
    box->setAccessibleName(QStringLiteral("Result"));
    // With the scroll bar there from the start, a long result is laid out once; otherwise
    // its appearance narrows the box and Qt lays the whole text out again, which makes up
    // most of the time a press takes on a large input.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(box);
    return box;
}

void show_plain(QTextEdit *box, const QString &text)
{
    box->setPlainText(text);
}

void apply_window_colour(QWidget *window)
{
    window->setStyleSheet(kWindowColour);
}

namespace {

// Room between a window and the one it opens beside.
constexpr int kGap = 16;

// The start that puts `length` within [low, high) nearest to `at`; `low` when it cannot fit.
int clamped(int at, int length, int low, int high)
{
    return std::max(low, std::min(at, high - length));
}

// What the window system adds around a window: the opener's own frame, the best guess
// for a window not yet shown.
QMargins decoration_of(const QWidget *window)
{
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QScreen *screen_of(const QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Gives `window` the frame rectangle `frame`, around which the window system draws
// `decoration`.
void set_frame(QWidget *window, const QRect &frame, const QMargins &decoration)
{
    const QSize inner = frame.marginsRemoved(decoration).size();
    if (inner != window->size())
        window->resize(inner);
    window->move(frame.topLeft());
}

}  // namespace

QRect placed_beside(QSize frame, const QRect &opener, const QRect &available)
{
    const QSize size = frame.boundedTo(available.size());
    const int right_end = available.left() + available.width();
    const int bottom_end = available.top() + available.height();
    if (opener.isNull())
        return {QPoint(available.left() + (available.width() - size.width()) / 2,
                       available.top() + (available.height() - size.height()) / 2),
                size};
    int x = opener.left() + opener.width() + kGap;
    if (x + size.width() > right_end) {
        const int left = opener.left() - kGap - size.width();
        x = left >= available.left() ? left : clamped(x, size.width(), available.left(), right_end);
    }
    const int y = clamped(opener.top(), size.height(), available.top(), bottom_end);
    return {QPoint(x, y), size};
}

QRect moved_inside(const QRect &frame, const QRect &available)
{
    const QSize size = frame.size().boundedTo(available.size());
    return {QPoint(clamped(frame.left(), size.width(), available.left(),
                           available.left() + available.width()),
                   clamped(frame.top(), size.height(), available.top(),
                           available.top() + available.height())),
            size};
}

void place_beside(QWidget *window, const QWidget *opener)
{
    const QMargins decoration = decoration_of(opener);
    const QRect available = screen_of(opener)->availableGeometry();
    const QSize frame = window->size().grownBy(decoration);
    set_frame(window, placed_beside(frame, opener ? opener->frameGeometry() : QRect(), available),
              decoration);
}

void keep_on_screen(QWidget *window)
{
    const QMargins decoration = decoration_of(window);
    set_frame(window, moved_inside(window->frameGeometry(), screen_of(window)->availableGeometry()),
              decoration);
}

void name_after_fields(std::initializer_list<std::pair<QObject *, QLatin1String>> fields)
{
    for (const auto &[widget, name] : fields)
        widget->setObjectName(name);
}

}  // namespace cipherdesk::ui
