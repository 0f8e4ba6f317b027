// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/encrypt_menu.h"

#include "app/cipher_menu.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

namespace cipherdesk {

EncryptMenu::EncryptMenu(QWidget *opener) : ui::ChildWindow(opener)
{
    initUI();
}

EncryptMenu::~EncryptMenu() = default;

void EncryptMenu::initUI()
{
    using E = MenuEntry<EncryptMenu>;
    build_cipher_menu<EncryptMenu>(
        this, {QStringLiteral("Encryption Menu"),
               QRect(200, 200, 400, 200),
               QStringLiteral("Encryption Menu \U0001F5AE"),
               {
                   E{QStringLiteral("Enigma \U0001F5B6"), QLatin1String("show_enigma_encrypt"),
                     &EncryptMenu::show_enigma_encrypt},
                   E{QStringLiteral("Caesars SPQR"), QLatin1String("show_caesar_encrypt"),
                     &EncryptMenu::show_caesar_encrypt},
                   E{QStringLiteral("Binary \u25E7"), QLatin1String("show_binary_encrypt"),
                     &EncryptMenu::show_binary_encrypt},
                   E{QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF"),
                     QLatin1String("show_morse_encrypt"), &EncryptMenu::show_morse_encrypt},
                   E{QStringLiteral("AES"), QLatin1String("show_AES_encrypt"),
                     &EncryptMenu::show_AES_encrypt},
                   E{QStringLiteral("RSA"), QLatin1String("show_RSA_encrypt"),
                     &EncryptMenu::show_RSA_encrypt},
               }});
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
