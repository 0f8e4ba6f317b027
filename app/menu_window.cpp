// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_window.h"

#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "windows/learn_window.h"
#include "windows/window_common.h"

#include <QFont>
#include <QPixmap>

namespace cipherdesk {

MenuWindow::MenuWindow()
{
    initUI();
}

MenuWindow::~MenuWindow() = default;

void MenuWindow::initUI()
{
    setWindowTitle(QStringLiteral("Encryption"));
    setGeometry(100, 100, 400, 200);
    ui::apply_window_colour(this);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);

    auto *logo = new QLabel;
    const QPixmap image(QStringLiteral("Logo.png"));
    // Scaling a null pixmap makes Qt warn on the console, so a missing logo is skipped.
    if (!image.isNull())
        logo->setPixmap(image.scaled(400, 400));
    logo->setContentsMargins(50, 50, 0, 0);
    logo->setAccessibleName(QStringLiteral("Cipher Desk logo"));
    layout->addWidget(logo);

    QFont font;
    font.setPointSize(12);
    QLabel *credit =
        ui::add_label(layout, QStringLiteral("Made By: Cipher Desk contributors \U0001F58E"));
    credit->setFont(font);
    font.setPointSize(15);
    QLabel *question = ui::add_label(layout, QStringLiteral("What do you want to do?"));
    question->setFont(font);

    connect(ui::add_button(layout, QStringLiteral("Encrypt \U0001F5B3")), &QPushButton::clicked,
            this, &MenuWindow::show_encrypt_menu);
    connect(ui::add_button(layout, QStringLiteral("Decrypt \U0001F5B6")), &QPushButton::clicked,
            this, &MenuWindow::show_decrypt_menu);
    connect(ui::add_button(layout, QStringLiteral("Play \U0001F58E")), &QPushButton::clicked, this,
            &MenuWindow::play_menu);
    connect(ui::add_button(layout, QStringLiteral("Learn \U0001F56E")), &QPushButton::clicked, this,
            &MenuWindow::learn_menu);

    setCentralWidget(central);
}

void MenuWindow::show_encrypt_menu()
{
    ui::open_in_slot(encrypt_menu, this);
}

void MenuWindow::show_decrypt_menu()
{
    ui::open_in_slot(decrypt_menu, this);
}

void MenuWindow::play_menu()
{
}

void MenuWindow::learn_menu()
{
    ui::open_in_slot(learn_window, static_cast<QWidget *>(this));
}

}  // namespace cipherdesk
