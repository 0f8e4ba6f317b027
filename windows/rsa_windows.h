// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/steps_window.h"
#include "windows/window_common.h"

#include <QLabel>
#include <QTextEdit>

#include <optional>

namespace cipherdesk {

// Generates 2048-bit RSA key pairs, shows both keys as PEM text, and encrypts a
// plaintext with RSA-OAEP under the last generated public key into hexadecimal.
class RSAEncryptMenu : public ui::BackWindow {
public:
    explicit RSAEncryptMenu(QWidget *opener, int key_length = 2048);

    void initUI();
    void generate_keys();
    void handle_rsa_encrypt();

    int key_length;
    // Set by the first successful "Generate Keys"; "Encrypt" reads the public key from
    // here, never from the box that shows it.
    std::optional<QString> private_key;
    std::optional<QString> public_key;

    QTextEdit *plaintext_input = nullptr;
    QLabel *private_key_label = nullptr;
    QTextEdit *private_key_output = nullptr;
    QLabel *public_key_label = nullptr;
    QTextEdit *public_key_output = nullptr;
    QTextEdit *result_label = nullptr;
    // Show Steps for the action button: the result box's context menu and Ctrl+T.
    ui::StepsEntry *steps_entry = nullptr;
};

// Decrypts a hexadecimal RSA-OAEP ciphertext with whatever private key stands in its key
// box. It has no Back button: it is closed with the window frame.
class RSADecryptMenu : public ui::ChildWindow {
public:
    explicit RSADecryptMenu(QWidget *opener, int key_length = 2048);

    void initUI();
    void generate_keys();
    void handle_rsa_decrypt();

    int key_length;
    // The key made by this window's own "Generate Keys"; decryption reads the key box.
    std::optional<QString> private_key;

    QTextEdit *ciphertext_input = nullptr;
    QLabel *private_key_label = nullptr;
    QTextEdit *private_key_output = nullptr;
    QTextEdit *result_label = nullptr;
    // Show Steps for the action button: the result box's context menu and Ctrl+T.
    ui::StepsEntry *steps_entry = nullptr;
};

}  // namespace cipherdesk
