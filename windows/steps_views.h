// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Steps view of each cipher window's action. Each runs the window's own action again
// on the same inputs, this time with its steps traced: the actions give exactly the same
// result with a tracer as without, so the steps are those of the press that was made.
// Windows keep only the inputs of their last press, and the steps are made when shown.

#include "ciphers/caesar.h"
#include "ciphers/enigma.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace cipherdesk::ui {

// `machine` as it stood before "Encrypt" (the press steps its rotors).
std::unique_ptr<QWidget> enigma_steps_view(const EnigmaEncryptMenu &machine, const QString &text);
std::unique_ptr<QWidget> caesar_steps_view(CaesarDirection direction, const QString &text,
                                           const QString &key_text);
std::unique_ptr<QWidget> morse_steps_view(bool encode, const QString &text);
std::unique_ptr<QWidget> binary_steps_view(bool encode, const QString &text);
std::unique_ptr<QWidget> aes_steps_view(bool encrypt, const QString &text, const QString &key_text,
                                        const QString &iv_text);
std::unique_ptr<QWidget> rsa_encrypt_steps_view(const QString &plaintext,
                                                const std::optional<QString> &public_key_pem);
std::unique_ptr<QWidget> rsa_decrypt_steps_view(const QString &ciphertext_hex,
                                                const QString &private_key_pem);

}  // namespace cipherdesk::ui
