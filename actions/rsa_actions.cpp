// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/rsa_actions.h"

#include "ciphers/text.h"
#include "crypto/text_forms.h"

namespace cipherdesk::actions {

namespace {

using crypto::Error;
using crypto::Pkey;

Result<QByteArray> encode_text(const QString &text, const QString &what)
{
    if (std::optional<QByteArray> bytes = encode_utf8_strict(text))
        return std::move(*bytes);
    return Error{what + QStringLiteral(" holds a lone surrogate, which UTF-8 cannot encode")};
}

// The key's public facts and the OAEP limit k - 2 hLen - 2.
void note_key(steps::RsaSteps &steps, EVP_PKEY *key)
{
    const Result<steps::RsaKeyFacts> facts = crypto::rsa_key_facts(key);
    if (facts)
        steps.key = facts.value();
    else
        steps.key.modulus_bytes = EVP_PKEY_get_size(key);
    steps.max_message_bytes = steps.key.modulus_bytes - 2 * steps.oaep.hash_bytes - 2;
}

}  // namespace

Result<crypto::RsaKeyPairPem, Message> generate_rsa_keys(int bits, steps::RsaSteps *steps)
{
    Result<crypto::RsaKeyPairPem> pair = crypto::generate_rsa_key_pair(bits);
    if (!pair)
        return Message{QStringLiteral("Error generating RSA key pair: ") +
                       pair.error().description};
    if (steps) {
        steps->action = steps::RsaSteps::Action::Keygen;
        // The facts are read back from the new private key; only sizes and the public
        // exponent come out.
        const Result<Pkey> key = crypto::read_private_key_pem(pair.value().private_pem.toLatin1());
        if (key) {
            const Result<steps::RsaKeyFacts> facts = crypto::rsa_key_facts(key.value().get(), true);
            if (facts)
                steps->key = facts.value();
            steps->max_message_bytes = steps->key.modulus_bytes - 2 * steps->oaep.hash_bytes - 2;
        }
    }
    return std::move(pair).value();
}

Outcome encrypt_rsa_text(const QString &plaintext, const std::optional<QString> &public_key_pem,
                         steps::RsaSteps *steps)
{
    steps::RsaSteps unused;
    steps::RsaSteps &trace = steps ? *steps : unused;
    trace.action = steps::RsaSteps::Action::Encrypt;
    const auto refuse = [&trace](const QString &why, Message message) {
        trace.refused_by = why;
        return message;
    };
    if (plaintext.isEmpty() || !public_key_pem)
        return refuse(
            QStringLiteral("no plaintext, or no public key"),
            Message{QStringLiteral("Please enter a plaintext and generate RSA keys first.")});
    const Result<QByteArray> pem = encode_text(*public_key_pem, QStringLiteral("the public key"));
    if (!pem)
        return refuse(pem.error().description, error_message(pem.error().description));
    const Result<Pkey> key = crypto::read_public_key_pem(pem.value());
    if (!key)
        return refuse(key.error().description, error_message(key.error().description));
    if (steps)
        note_key(trace, key.value().get());
    const Result<QByteArray> bytes = encode_text(plaintext, QStringLiteral("the plaintext"));
    if (!bytes)
        return refuse(bytes.error().description, error_message(bytes.error().description));
    trace.message_bytes = bytes.value().size();
    const Result<QByteArray> ciphertext =
        crypto::rsa_oaep_encrypt(key.value().get(), bytes.value());
    if (!ciphertext) {
        const QString why =
            steps && trace.message_bytes > trace.max_message_bytes
                ? QStringLiteral("the message's %1 bytes are more than the %2 that OAEP takes")
                      .arg(trace.message_bytes)
                      .arg(trace.max_message_bytes)
                : ciphertext.error().description;
        return refuse(why, error_message(ciphertext.error().description));
    }
    trace.ciphertext_bytes = ciphertext.value().size();
    return crypto::write_hex(ciphertext.value());
}

Outcome decrypt_rsa_text(const QString &ciphertext_hex, const QString &private_key_pem,
                         steps::RsaSteps *steps)
{
    steps::RsaSteps unused;
    steps::RsaSteps &trace = steps ? *steps : unused;
    trace.action = steps::RsaSteps::Action::Decrypt;
    const auto refuse = [&trace](const QString &why, Message message) {
        trace.refused_by = why;
        return message;
    };
    if (ciphertext_hex.isEmpty())
        return refuse(QStringLiteral("no ciphertext"),
                      Message{QStringLiteral("Please enter a ciphertext.")});
    if (private_key_pem.isEmpty())
        return refuse(QStringLiteral("no private key"),
                      Message{QStringLiteral("Please generate RSA keys first.")});
    const Result<QByteArray> ciphertext = crypto::read_hex(ciphertext_hex);
    if (!ciphertext)
        return refuse(QStringLiteral("the hexadecimal reading: ") + ciphertext.error().description,
                      error_message(ciphertext.error().description));
    trace.ciphertext_bytes = ciphertext.value().size();
    // The key's text goes no further than OpenSSL's reader; no message quotes it.
    const Result<QByteArray> pem = encode_text(private_key_pem, QStringLiteral("the key text"));
    if (!pem)
        return refuse(pem.error().description, error_message(pem.error().description));
    const Result<Pkey> key = crypto::read_private_key_pem(pem.value());
    if (!key)
        return refuse(QStringLiteral("the key reading: ") + key.error().description,
                      error_message(key.error().description));
    if (steps)
        note_key(trace, key.value().get());
    const Result<QByteArray> bytes =
        crypto::rsa_oaep_decrypt(key.value().get(), ciphertext.value());
    if (!bytes) {
        const QString why =
            trace.ciphertext_bytes != EVP_PKEY_get_size(key.value().get())
                ? QStringLiteral("the length check: %1 bytes, where this key's ciphertexts are %2")
                      .arg(trace.ciphertext_bytes)
                      .arg(EVP_PKEY_get_size(key.value().get()))
                : QStringLiteral("the OAEP decoding check (wrong key, or not an RSA-OAEP "
                                 "ciphertext)");
        return refuse(why, error_message(bytes.error().description));
    }
    trace.message_bytes = bytes.value().size();
    qsizetype offset = 0;
    std::optional<QString> text = decode_utf8_strict(bytes.value(), &offset);
    if (!text)
        return refuse(
            QStringLiteral("the UTF-8 check"),
            error_message(QStringLiteral("the decrypted bytes are not well-formed UTF-8 (byte %1)")
                              .arg(offset)));
    return std::move(*text);
}

}  // namespace cipherdesk::actions
