// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/decrypt_menu.h"

#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

namespace cipherdesk {

// Builds the window that lists the deciphering methods and opens the one picked. The constructor
// lays out the buttons through initUI(), and each method's button is connected to a handler that
// passes its own slot and this menu, as the opener, to ui::open_in_slot. The slots are the only
// state the handlers use, and they start empty, so no cipher window exists until its button is
// clicked.
DecryptMenu::DecryptMenu(QWidget *opener) : ui::ChildWindow(opener)
{
    initUI();
}

// Defaulted here and not in the header, which only forward-declares the cipher windows: destroying
// the unique_ptr slots needs the complete types that the includes above bring in.
DecryptMenu::~DecryptMenu() = default;

void DecryptMenu::initUI()
{
    setWindowTitle(QStringLiteral("Decryption Menu"));
    // The corner (600, 600) lies outside the area the Encryption menu asks for, x 200 to 600 and y
    // 200 to 400, so the two menus can be seen side by side if the screen has room.
    setGeometry(600, 600, 400, 200);
    ui::apply_window_colour(this);

    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("Decryption Menu"));
    connect(ui::add_button(layout, QStringLiteral("Caesars SPQR")), &QPushButton::clicked, this,
            &DecryptMenu::show_caesar_decrypt);
    connect(ui::add_button(layout, QStringLiteral("Binary \u25E7")), &QPushButton::clicked, this,
            &DecryptMenu::show_binary_decrypt);
    connect(ui::add_button(layout, QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF")),
            &QPushButton::clicked, this, &DecryptMenu::show_morse_decrypt);
    connect(ui::add_button(layout, QStringLiteral("Enigma \U0001F5B6")), &QPushButton::clicked,
            this, &DecryptMenu::show_enigma_encrypt);
    connect(ui::add_button(layout, QStringLiteral("AES")), &QPushButton::clicked, this,
            &DecryptMenu::show_aes_decrypt);
    connect(ui::add_button(layout, QStringLiteral("RSA")), &QPushButton::clicked, this,
            &DecryptMenu::show_RSA_decrypt);
    connect(ui::add_button(layout, QStringLiteral("Back")), &QPushButton::clicked, this,
            &QWidget::close);
}

void DecryptMenu::show_enigma_encrypt()
{
    // This slot is separate from the Encryption menu's, so each menu holds an EnigmaApp object of
    // its own.
    ui::open_in_slot(enigma_encrypt, static_cast<QWidget *>(this));
}

void DecryptMenu::show_aes_decrypt()
{
    ui::open_in_slot(aes_decrypt, static_cast<QWidget *>(this));
}

void DecryptMenu::show_RSA_decrypt()
{
    ui::open_in_slot(RSA_decrypt, static_cast<QWidget *>(this));
}

void DecryptMenu::show_caesar_decrypt()
{
    ui::open_in_slot(caesar_decrypt, static_cast<QWidget *>(this));
}

void DecryptMenu::show_binary_decrypt()
{
    ui::open_in_slot(binary_decrypt, static_cast<QWidget *>(this));
}

void DecryptMenu::show_morse_decrypt()
{
    ui::open_in_slot(morse_decrypt, static_cast<QWidget *>(this));
}

}  // namespace cipherdesk
