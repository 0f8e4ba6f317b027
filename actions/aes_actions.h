// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AES windows' actions: "Encrypt", "Decrypt" and "Create key and IV".

#include "actions/messages.h"
#include "ciphers/steps.h"
#include "crypto/aes.h"

#include <QString>

namespace cipherdesk::actions {

// "Encrypt": the Base64 ciphertext of the plaintext's UTF-8 bytes under the key text's
// UTF-8 bytes and the IV text read as hexadecimal, or the message to show ("Please enter
// both ..." or "ERROR: " and a description).
Outcome encrypt_aes_text(const QString &plaintext, const QString &key_text, const QString &iv_text,
                         steps::AesSteps *steps = nullptr);

// "Decrypt": the plaintext, or the message to show. Every bad key, IV, ciphertext or
// padding gives "Error: Unable to decrypt data. Incorrect padding."; a ciphertext of no
// bytes and any other failure "ERROR: " and a description.
Outcome decrypt_aes_text(const QString &ciphertext_text, const QString &key_text,
                         const QString &iv_text, steps::AesSteps *steps = nullptr);

// The checks that encrypt_aes_text and decrypt_aes_text make of the key text and IV text
// before they look at the text: the cipher, or the same message. With `steps`, the key's
// bytes and the AES size they select, and the IV's bytes.
Result<crypto::AesCbc, Message> aes_encryption_cipher(const QString &key_text,
                                                      const QString &iv_text,
                                                      steps::AesSteps *steps = nullptr);
Result<crypto::AesCbc, Message> aes_decryption_cipher(const QString &key_text,
                                                      const QString &iv_text,
                                                      steps::AesSteps *steps = nullptr);

// The message of a failure of an encryption that the key and IV checks let through.
Message aes_encryption_failure(const Error &error);

// The message of a failure that decrypt_aes_bytes or an AesBase64DecryptStream reports.
Message aes_decryption_failure(const crypto::DecryptError &error);

// decrypt_aes_text on a ciphertext text given as valid UTF-8, with the cipher from
// aes_decryption_cipher: the plaintext's UTF-8 bytes, or the same message. The work is
// done in the text's own buffer, so a long text needs no second copy.
Result<QByteArray, Message> decrypt_aes_bytes(QByteArray ciphertext_text,
                                              const crypto::AesCbc &cipher);

// "Create key and IV": a fresh key text and IV text, or "ERROR: " and what failed.
Result<crypto::KeyAndIvText, Message> create_aes_key_and_iv(steps::AesSteps *steps = nullptr);

}  // namespace cipherdesk::actions
