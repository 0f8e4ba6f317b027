// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/window_common.h"

#include <memory>

namespace cipherdesk {

class EnigmaApp;
class AESDecryptMenu;
class RSADecryptMenu;
class CaesarDecryptMenu;
class BinaryDecryptMenu;
class MorseDecryptMenu;

// The Decryption menu. Its Enigma entry opens the same machine window as the
// Encryption menu's, since the machine deciphers with the operation that enciphers.
class DecryptMenu : public ui::ChildWindow {
public:
    explicit DecryptMenu(QWidget *opener);
    ~DecryptMenu() override;

    void initUI();
    void show_enigma_encrypt();
    void show_aes_decrypt();
    void show_RSA_decrypt();
    void show_caesar_decrypt();
    void show_binary_decrypt();
    void show_morse_decrypt();

    std::unique_ptr<EnigmaApp> enigma_encrypt;
    std::unique_ptr<AESDecryptMenu> aes_decrypt;
    std::unique_ptr<RSADecryptMenu> RSA_decrypt;
    std::unique_ptr<CaesarDecryptMenu> caesar_decrypt;
    std::unique_ptr<BinaryDecryptMenu> binary_decrypt;
    std::unique_ptr<MorseDecryptMenu> morse_decrypt;
};

}  // namespace cipherdesk
