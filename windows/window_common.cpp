// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/window_common.h"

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

}  // namespace cipherdesk::ui
