// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/decrypt_menu.h"

#include "app/cipher_menu.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

namespace cipherdesk {

DecryptMenu::DecryptMenu(QWidget *opener) : ui::ChildWindow(opener)
{
    initUI();
}

DecryptMenu::~DecryptMenu() = default;

void DecryptMenu::initUI()
{
    using E = MenuEntry<DecryptMenu>;
    build_cipher_menu<DecryptMenu>(
        this, {QStringLiteral("Decryption Menu"),
               QRect(600, 600, 400, 200),
               QStringLiteral("Decryption Menu"),
               {
                   E{QStringLiteral("Caesars SPQR"), QLatin1String("show_caesar_decrypt"),
                     &DecryptMenu::show_caesar_decrypt},
                   E{QStringLiteral("Binary \u25E7"), QLatin1String("show_binary_decrypt"),
                     &DecryptMenu::show_binary_decrypt},
                   E{QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF"),
                     QLatin1String("show_morse_decrypt"), &DecryptMenu::show_morse_decrypt},
                   E{QStringLiteral("Enigma \U0001F5B6"), QLatin1String("show_enigma_encrypt"),
                     &DecryptMenu::show_enigma_encrypt},
                   E{QStringLiteral("AES"), QLatin1String("show_aes_decrypt"),
                     &DecryptMenu::show_aes_decrypt},
                   E{QStringLiteral("RSA"), QLatin1String("show_RSA_decrypt"),
                     &DecryptMenu::show_RSA_decrypt},
               }});
}

void DecryptMenu::show_enigma_encrypt()
{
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
