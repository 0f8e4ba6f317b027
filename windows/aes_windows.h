// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
};

}  // namespace cipherdesk
