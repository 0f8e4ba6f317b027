// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/learn_window.h"

#include "ciphers/learn_texts.h"

namespace cipherdesk {

// Builds a window of topic buttons in which a click looks up a fixed text and puts it in one
// shared label. initUI makes the widgets, names them and connects them; each connection then hands
// the label to a show method, which fetches its text with learn_text. Nothing about the chosen
// topic is stored, so the label's content is the only state.
LearnMenu::LearnMenu(QWidget *opener) : ui::BackWindow(opener)
{
    initUI();
}

// Meant to run once, from the constructor: a Qt widget takes only one layout, so a second call
// could not install another.
void LearnMenu::initUI()
{
    // This sign lies above U+FFFF, so it needs the eight-digit escape and takes two UTF-16 units
    // in the string.
    setWindowTitle(QStringLiteral("Learn Menu \U0001F56E"));
    // The 400 by 200 is only a starting size, since the layout's minimum size can enlarge the
    // window.
    setGeometry(200, 200, 400, 200);
    ui::apply_window_colour(this);

    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("Learn Menu"));
    QPushButton *about = ui::add_button(layout, QStringLiteral("About this app"));
    QPushButton *binary = ui::add_button(layout, QStringLiteral("Binary \u25E7"));
    QPushButton *morse = ui::add_button(layout, QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF"));
    QPushButton *caesars = ui::add_button(layout, QStringLiteral("Caesars SPQR"));
    QPushButton *enigma = ui::add_button(layout, QStringLiteral("Enigma"));
    QPushButton *aes = ui::add_button(layout, QStringLiteral("AES"));
    QPushButton *back = ui::add_button(layout, QStringLiteral("Back"));
    // The texts are fixed and hold no mark-up, so the label's automatic format shows
    // them as plain text; it does not wrap, so long lines widen the window instead.
    QLabel *text = ui::add_label(layout, QString());

    // The window keeps none of its widgets in a field; tests find them by these names,
    // the buttons by their handlers'.
    ui::name_after_fields({{about, QLatin1String("show_app")},
                           {binary, QLatin1String("show_binary")},
                           {morse, QLatin1String("show_morse")},
                           {caesars, QLatin1String("show_caesars")},
                           {enigma, QLatin1String("show_enigma")},
                           {aes, QLatin1String("show_aes")},
                           {back, QLatin1String("back")},
                           {text, QLatin1String("learn_text")}});

    // The label pointer is captured by value because the local variable ends with initUI. Passing
    // this as context drops the connection when the window is destroyed.
    connect(about, &QPushButton::clicked, this, [this, text] { show_app(text); });
    connect(binary, &QPushButton::clicked, this, [this, text] { show_binary(text); });
    connect(morse, &QPushButton::clicked, this, [this, text] { show_morse(text); });
    connect(caesars, &QPushButton::clicked, this, [this, text] { show_caesars(text); });
    connect(enigma, &QPushButton::clicked, this, [this, text] { show_enigma(text); });
    connect(aes, &QPushButton::clicked, this, [this, text] { show_aes(text); });
    connect(back, &QPushButton::clicked, this, &LearnMenu::close_and_show_parent);
}

// The label is used unchecked here and in the methods below, so it must not be null.
void LearnMenu::show_app(QLabel *label)
{
    label->setText(learn_text(LearnTopic::App));
}

void LearnMenu::show_binary(QLabel *label)
{
    label->setText(learn_text(LearnTopic::Binary));
}

void LearnMenu::show_morse(QLabel *label)
{
    label->setText(learn_text(LearnTopic::Morse));
}

void LearnMenu::show_caesars(QLabel *label)
{
    label->setText(learn_text(LearnTopic::Caesars));
}

void LearnMenu::show_enigma(QLabel *label)
{
    label->setText(learn_text(LearnTopic::Enigma));
}

// A further topic needs its own method like this one, plus a button, an object name and a
// connection in initUI.
void LearnMenu::show_aes(QLabel *label)
{
    label->setText(learn_text(LearnTopic::Aes));
}

}  // namespace cipherdesk
