// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_window.h"

#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "windows/learn_window.h"
#include "windows/window_common.h"

#include <QFont>
#include <QPixmap>

namespace cipherdesk {

// Builds the main window, from which the cipher menus and the Learn window are reached. initUI()
// fills a central widget with the logo, the texts and the buttons, then connects the buttons to
// the handlers below. The handlers that open a window pass its slot to ui::open_in_slot with this
// window as the opener, so the windows in the slots live no longer than this one.
MenuWindow::MenuWindow()
{
    initUI();
}

// The header only forward-declares the three window classes, so the slots can be destroyed only
// where the includes above complete them.
MenuWindow::~MenuWindow() = default;

void MenuWindow::initUI()
{
    setWindowTitle(QStringLiteral("Encryption"));
    setGeometry(100, 100, 400, 200);
    ui::apply_window_colour(this);

    // A QMainWindow has a layout of its own for its bars and docks, so the content goes on a
    // separate widget. It has no parent until setCentralWidget() at the end gives the window
    // ownership of it.
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);

    auto *logo = new QLabel;
    // A relative path, resolved against the working directory, so whether the logo is found
    // depends on where the program is started. scaled() ignores the aspect ratio by default, so an
    // image that is not square is stretched to 400 by 400.
    const QPixmap image(QStringLiteral("Logo.png"));
    // Scaling a null pixmap makes Qt warn on the console, so a missing logo is skipped.
    if (!image.isNull())
        logo->setPixmap(image.scaled(400, 400));
    logo->setContentsMargins(50, 50, 0, 0);
    logo->setAccessibleName(QStringLiteral("Cipher Desk logo"));
    layout->addWidget(logo);

    // One QFont serves both labels, since setFont() copies it: raising the size to 15 for the
    // question leaves the credit at 12.
    QFont font;
    font.setPointSize(12);
    QLabel *credit =
        ui::add_label(layout, QStringLiteral("Made By: Cipher Desk contributors \U0001F58E"));
    credit->setFont(font);
    font.setPointSize(15);
    QLabel *question = ui::add_label(layout, QStringLiteral("What do you want to do?"));
    question->setFont(font);

    QPushButton *encrypt = ui::add_button(layout, QStringLiteral("Encrypt \U0001F5B3"));
    QPushButton *decrypt = ui::add_button(layout, QStringLiteral("Decrypt \U0001F5B6"));
    QPushButton *play = ui::add_button(layout, QStringLiteral("Play \U0001F58E"));
    QPushButton *learn = ui::add_button(layout, QStringLiteral("Learn \U0001F56E"));
    connect(encrypt, &QPushButton::clicked, this, &MenuWindow::show_encrypt_menu);
    connect(decrypt, &QPushButton::clicked, this, &MenuWindow::show_decrypt_menu);
    connect(play, &QPushButton::clicked, this, &MenuWindow::play_menu);
    connect(learn, &QPushButton::clicked, this, &MenuWindow::learn_menu);
    // The window keeps none of its widgets in a field; tests find them by these names,
    // the buttons by their handlers'.
    ui::name_after_fields({{logo, QLatin1String("logo")},
                           {credit, QLatin1String("credit")},
                           {question, QLatin1String("question")},
                           {encrypt, QLatin1String("show_encrypt_menu")},
                           {decrypt, QLatin1String("show_decrypt_menu")},
                           {play, QLatin1String("play_menu")},
                           {learn, QLatin1String("learn_menu")}});

    // The window takes ownership of the central widget, and with it the layout and the widgets
    // placed in it.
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
