// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include <memory>

namespace cipherdesk {

class EncryptMenu;
class DecryptMenu;
class LearnMenu;

// The main window: the logo, the credit, and the buttons that open the two cipher
// menus and the Learn window.
class MenuWindow : public QMainWindow {
public:
    MenuWindow();
    ~MenuWindow() override;

    void initUI();
    void show_encrypt_menu();
    void show_decrypt_menu();
    void play_menu();
    void learn_menu();

    // Child-window slots; each owns its window.
    std::unique_ptr<EncryptMenu> encrypt_menu;
    std::unique_ptr<DecryptMenu> decrypt_menu;
    // The Learn window's slot; it cannot share the name of its handler learn_menu().
    std::unique_ptr<LearnMenu> learn_window;
};

}  // namespace cipherdesk
