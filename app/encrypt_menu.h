// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/window_common.h"

#include <memory>

namespace cipherdesk {

class EnigmaApp;
class AESEncryptMenu;
class RSAEncryptMenu;
class CaesarEncryptMenu;
class BinaryEncryptMenu;
class MorseEncryptMenu;

// The Encryption menu: one button per method, each opening a fresh window in its slot.
class EncryptMenu : public ui::ChildWindow {
public:
    explicit EncryptMenu(QWidget *opener);
    ~EncryptMenu() override;

    void initUI();
    void show_enigma_encrypt();
    void show_AES_encrypt();
    void show_RSA_encrypt();
    void show_caesar_encrypt();
    void show_binary_encrypt();
    void show_morse_encrypt();

    std::unique_ptr<EnigmaApp> enigma_encrypt;
    std::unique_ptr<AESEncryptMenu> AES_encrypt;
    std::unique_ptr<RSAEncryptMenu> RSA_encrypt;
    std::unique_ptr<CaesarEncryptMenu> caesar_encrypt;
    std::unique_ptr<BinaryEncryptMenu> binary_encrypt;
    std::unique_ptr<MorseEncryptMenu> morse_encrypt;
};

}  // namespace cipherdesk
