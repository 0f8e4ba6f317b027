// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Encryption and Decryption menus have one shape: a title, a geometry, a heading,
// one button per method that opens its window, and Back, which only closes the menu
// (it does not show the main window again). Each menu is this shape filled from its own
// table, in its own order.

#include "windows/window_common.h"

#include <QLatin1String>
#include <QRect>
#include <QString>

#include <initializer_list>

namespace cipherdesk {

template <class Menu> struct MenuEntry {
    QString text;        // the button's text
    QLatin1String name;  // the handler's name, also the button's object name
    void (Menu::*open)();
};

template <class Menu> struct MenuShape {
    QString title;
    QRect geometry;
    QString heading;
    std::initializer_list<MenuEntry<Menu>> entries;
};

template <class Menu> void build_cipher_menu(Menu *menu, const MenuShape<Menu> &shape)
{
    menu->setWindowTitle(shape.title);
    menu->setGeometry(shape.geometry);
    ui::apply_window_colour(menu);

    auto *layout = new QVBoxLayout(menu);
    ui::add_label(layout, shape.heading);
    for (const MenuEntry<Menu> &entry : shape.entries) {
        QPushButton *button = ui::add_button(layout, entry.text);
        button->setObjectName(entry.name);
        QObject::connect(button, &QPushButton::clicked, menu, entry.open);
    }
    QPushButton *back = ui::add_button(layout, QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("back"));
    QObject::connect(back, &QPushButton::clicked, menu, &QWidget::close);
}

}  // namespace cipherdesk
