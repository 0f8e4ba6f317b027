// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/steps_window.h"
#include "windows/window_common.h"

#include <QTextEdit>

namespace cipherdesk {

// Enciphers a plaintext with AES-CBC under a typed key text and a hexadecimal IV, and
// shows the Base64 ciphertext; "Create key and IV" fills both boxes with random values.
class AESEncryptMenu : public ui::BackWindow {
public:
    explicit AESEncryptMenu(QWidget *opener);

    void initUI();
    void handle_aes_encrypt();
    void printkeyiv();

    QTextEdit *plaintext_input = nullptr;
    QTextEdit *key_input = nullptr;
    QTextEdit *IV_input = nullptr;
    QTextEdit *result_label = nullptr;
    // Show Steps for the action button: the result box's context menu and Ctrl+T.
    ui::StepsEntry *steps_entry = nullptr;
};

// Deciphers a Base64 ciphertext with the same key text and IV text.
class AESDecryptMenu : public ui::BackWindow {
public:
    explicit AESDecryptMenu(QWidget *opener);

    void initUI();
    void handle_aes_decrypt();

    QTextEdit *ciphertext_input = nullptr;
    QTextEdit *key_input = nullptr;
    QTextEdit *IV_input = nullptr;
    QTextEdit *result_label = nullptr;
    // Show Steps for the action button: the result box's context menu and Ctrl+T.
    ui::StepsEntry *steps_entry = nullptr;
};

}  // namespace cipherdesk
