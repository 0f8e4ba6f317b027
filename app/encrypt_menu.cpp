// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/encrypt_menu.h"

#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

namespace cipherdesk {

// Builds the window that lists the enciphering methods, the counterpart of the Decryption menu.
// Construction runs initUI(), which connects each method's button to a handler; a click then hands
// that handler's slot to ui::open_in_slot with this menu as the opener. The slots belong to the
// menu, so the windows they hold are destroyed along with it.
EncryptMenu::EncryptMenu(QWidget *opener) : ui::ChildWindow(opener)
{
    initUI();
}

// Must stay in this file, where the cipher window classes are complete; a destructor defaulted in
// the header would have to delete forward-declared types.
EncryptMenu::~EncryptMenu() = default;

void EncryptMenu::initUI()
{
    setWindowTitle(QStringLiteral("Encryption Menu"));
    setGeometry(200, 200, 400, 200);
    ui::apply_window_colour(this);

    // Passing the window to the layout's constructor installs it there at once. A widget holds one
    // layout, so initUI() is meant to run once, from the constructor: on a second call Qt would
    // warn and leave the first layout in place.
    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("Encryption Menu \U0001F5AE"));
    // With this menu as the receiver, Qt drops the connection when the menu is destroyed, so no
    // click can reach a dead handler.
    connect(ui::add_button(layout, QStringLiteral("Enigma \U0001F5B6")), &QPushButton::clicked,
            this, &EncryptMenu::show_enigma_encrypt);
    connect(ui::add_button(layout, QStringLiteral("Caesars SPQR")), &QPushButton::clicked, this,
            &EncryptMenu::show_caesar_encrypt);
    connect(ui::add_button(layout, QStringLiteral("Binary \u25E7")), &QPushButton::clicked, this,
            &EncryptMenu::show_binary_encrypt);
    connect(ui::add_button(layout, QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF")),
            &QPushButton::clicked, this, &EncryptMenu::show_morse_encrypt);
    connect(ui::add_button(layout, QStringLiteral("AES")), &QPushButton::clicked, this,
            &EncryptMenu::show_AES_encrypt);
    connect(ui::add_button(layout, QStringLiteral("RSA")), &QPushButton::clicked, this,
            &EncryptMenu::show_RSA_encrypt);
    connect(ui::add_button(layout, QStringLiteral("Back")), &QPushButton::clicked, this,
            &QWidget::close);
}

void EncryptMenu::show_enigma_encrypt()
{
    ui::open_in_slot(enigma_encrypt, static_cast<QWidget *>(this));
}

void EncryptMenu::show_AES_encrypt()
{
    ui::open_in_slot(AES_encrypt, static_cast<QWidget *>(this));
}

void EncryptMenu::show_RSA_encrypt()
{
    ui::open_in_slot(RSA_encrypt, static_cast<QWidget *>(this));
}

void EncryptMenu::show_caesar_encrypt()
{
    ui::open_in_slot(caesar_encrypt, static_cast<QWidget *>(this));
}

void EncryptMenu::show_binary_encrypt()
{
    ui::open_in_slot(binary_encrypt, static_cast<QWidget *>(this));
}

void EncryptMenu::show_morse_encrypt()
{
    ui::open_in_slot(morse_encrypt, static_cast<QWidget *>(this));
}

}  // namespace cipherdesk
