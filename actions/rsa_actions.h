// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The RSA windows' actions: "Generate Keys", "Encrypt" and "Decrypt". Their steps hold
// public facts only: never a private exponent, a prime or a private key's text.

#include "actions/messages.h"
#include "ciphers/steps.h"
#include "crypto/rsa.h"

#include <QString>

#include <optional>

namespace cipherdesk::actions {

// "Generate Keys": a fresh key pair of `bits` bits as PEM text, or "Error generating RSA
// key pair: " and what failed.
Result<crypto::RsaKeyPairPem, Message> generate_rsa_keys(int bits = crypto::kRsaKeyBits,
                                                         steps::RsaSteps *steps = nullptr);

// "Encrypt": the hexadecimal ciphertext of the plaintext's UTF-8 bytes under the stored
// public key, or the message to show.
Outcome encrypt_rsa_text(const QString &plaintext, const std::optional<QString> &public_key_pem,
                         steps::RsaSteps *steps = nullptr);

// "Decrypt": the plaintext, or the message to show. The checks run in this order:
// ciphertext given, key given, hexadecimal, key, decryption, UTF-8.
Outcome decrypt_rsa_text(const QString &ciphertext_hex, const QString &private_key_pem,
                         steps::RsaSteps *steps = nullptr);

}  // namespace cipherdesk::actions
