#pragma once

#include "windows/window_common.h"

#include <memory>

namespace cipherdesk {

class EnigmaApp;
class AESEncryptMenu;
class RSAEncryptMenu;

// The Encryption menu: one button per method, each opening a fresh window in its slot.
class EncryptMenu : public ui::ChildWindow {
public:
    explicit EncryptMenu(QWidget *opener);
    ~EncryptMenu() override;

    void initUI();
    void show_enigma_encrypt();
    void show_AES_encrypt();
    void show_RSA_encrypt();

    std::unique_ptr<EnigmaApp> enigma_encrypt;
    std::unique_ptr<AESEncryptMenu> AES_encrypt;
    std::unique_ptr<RSAEncryptMenu> RSA_encrypt;
};

}  // namespace cipherdesk
