// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Habits shared by every window: the two colours, building labelled boxes and
// buttons into a column, child-window slots and the Back behaviour.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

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

// A top-level window opened from another. `parent` is the opener, not the Qt parent:
// the opener owns the window through a slot, so the window has no Qt parent at all.
class ChildWindow : public QWidget {
public:
    explicit ChildWindow(QWidget *opener) : QWidget(nullptr), parent(opener) {}

    QWidget *parent;
};

// A child window with a Back button: Back hides this window, which stays in its
// opener's slot, and shows the opener again.
class BackWindow : public ChildWindow {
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
