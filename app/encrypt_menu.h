#pragma once

#include "windows/window_common.h"

#include <memory>

namespace cipherdesk {

class EnigmaApp;

// The Encryption menu: one button per method, each opening a fresh window in its slot.
class EncryptMenu : public ui::ChildWindow {
public:
    explicit EncryptMenu(QWidget *opener);
    ~EncryptMenu() override;

    void initUI();
    void show_enigma_encrypt();

    std::unique_ptr<EnigmaApp> enigma_encrypt;
};

}  // namespace cipherdesk
