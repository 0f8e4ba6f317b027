// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Habits shared by every window: the two colours, building labelled boxes and
// buttons into a column, child-window slots and the Back behaviour.

#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <utility>

namespace cipherdesk::ui {

inline const QString kWindowColour = QStringLiteral("background-color: #bba484");
inline const QString kControlColour = QStringLiteral("background-color: #d4c5a9");

// A label with no style sheet of its own.
QLabel *add_label(QVBoxLayout *layout, const QString &text);

// A button with the control colour, reachable from the keyboard.
QPushButton *add_button(QVBoxLayout *layout, const QString &text);

// A multi-line input box with the control colour, the buddy of `label` when given;
// without a label of its own the box is named for accessibility tools instead.
QTextEdit *add_input_box(QVBoxLayout *layout, QLabel *label,
                         const QString &accessible_name = QString());

// A result box: empty, editable, no style sheet of its own, named "Result".
QTextEdit *add_result_box(QVBoxLayout *layout);

// Replaces the whole content of a box with text shown exactly, never as HTML.
void show_plain(QTextEdit *box, const QString &text);

// Sets the window's own style sheet to the window colour.
void apply_window_colour(QWidget *window);

// Gives each widget the name of the window's field that holds it, so that tests and
// tools find it with findChild<T>(name).
void name_after_fields(std::initializer_list<std::pair<QObject *, QLatin1String>> fields);

// Where a new top-level window opens, as a frame rectangle: the size of `frame`, sized
// down only where it is bigger than `available`, beside `opener` (to its right, else to its
// left) where there is room, else moved in; without an opener (a null rectangle) in the
// middle. The whole rectangle lies inside `available` whenever its size allows.
QRect placed_beside(QSize frame, const QRect &opener, const QRect &available);

// The rectangle `frame` moved (and, only if it cannot fit, sized down) into `available`.
QRect moved_inside(const QRect &frame, const QRect &available);

// Places a new top-level window, before it is first shown, wholly inside the available
// area of the screen `opener` is on (the primary screen without one), by placed_beside.
// The program's own cipher windows keep their fixed places; this is for the newer ones.
void place_beside(QWidget *window, const QWidget *opener);

// Moves a shown window that has grown back inside its screen's available area.
void keep_on_screen(QWidget *window);

// A top-level window opened from another. `parent` is the opener, not the Qt parent:
// the opener owns the window through a slot, so the window has no Qt parent at all.
class ChildWindow : public QWidget {
    Q_OBJECT

public:
    explicit ChildWindow(QWidget *opener) : QWidget(nullptr), parent(opener) {}

    QWidget *parent;
};

// A child window with a Back button: Back hides this window, which stays in its
// opener's slot, and shows the opener again.
class BackWindow : public ChildWindow {
    Q_OBJECT

public:
    using ChildWindow::ChildWindow;

    void close_and_show_parent()
    {
        close();
        if (parent)
            parent->show();
    }
};

// Opens a fresh window of kind W in a slot: the window that was there is destroyed at
// once, together with the windows in its own slots, and the new one is shown.
template <class W, class Opener> W *open_in_slot(std::unique_ptr<W> &slot, Opener *opener)
{
    slot = std::make_unique<W>(opener);
    slot->show();
    return slot.get();
}

}  // namespace cipherdesk::ui
