// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/rsa_actions.h"

#include "ciphers/text.h"
#include "crypto/text_forms.h"

namespace cipherdesk::actions {

namespace {

using crypto::RsaKey;

// The key's public facts and the OAEP limit.
void note_key(steps::RsaSteps &steps, const steps::RsaKeyFacts &facts)
{
    steps.key = facts;
    // The limit follows from the modulus size, so the facts have to be stored first.
    steps.max_message_bytes = steps.oaep.max_message_bytes(steps.key.modulus_bytes);
}

// The same, read from a key; the modulus's size at least when the rest cannot be read.
void note_key(steps::RsaSteps &steps, const RsaKey &key)
{
    // A failure here is not reported: the steps only describe the key, and the action goes on with
    // it.
    const Result<steps::RsaKeyFacts> facts = crypto::rsa_key_facts(key);
    if (facts) {
        note_key(steps, facts.value());
        return;
    }
    // The size and the limit are set even so, because encrypt_rsa_text compares the message with
    // that limit when it explains a refusal.
    steps.key.modulus_bytes = key.modulus_bytes();
    steps.max_message_bytes = steps.oaep.max_message_bytes(steps.key.modulus_bytes);
}

}  // namespace

Result<crypto::RsaKeyPairPem, Message> generate_rsa_keys(int bits, steps::RsaSteps *steps)
{
    Result<crypto::RsaKeyPairPem> pair = crypto::generate_rsa_key_pair(bits);
    // This message has a prefix of its own, so it is built directly and does not pass through
    // error_message.
    if (!pair)
        return Message{QStringLiteral("Error generating RSA key pair: ") +
                       pair.error().description};
    // The steps are written only after success, so a failed generation leaves the caller's record
    // as it was.
    if (steps) {
        steps->action = steps::RsaSteps::Action::Keygen;
        note_key(*steps, pair.value().facts);
    }
    // The pair is moved out here, so its facts have to be noted before this line.
    return std::move(pair).value();
}

Outcome encrypt_rsa_text(const QString &plaintext, const std::optional<QString> &public_key_pem,
                         steps::RsaSteps *steps)
{
    // Without a caller's record, `trace` refers to the one inside `record`, so the lines below can
    // write to it without testing `steps` for null.
    StepsRecord<steps::RsaSteps> record(steps);
    steps::RsaSteps &trace = record.steps();
    trace.action = steps::RsaSteps::Action::Encrypt;
    // An absent key is refused here together with an empty plaintext. A key that is present but
    // empty passes this test and goes on to the PEM reader.
    if (plaintext.isEmpty() || !public_key_pem)
        return record.refuse(
            QStringLiteral("no plaintext, or no public key"),
            Message{QStringLiteral("Please enter a plaintext and generate RSA keys first.")});
    const Result<QByteArray> pem = encode_text(*public_key_pem, QStringLiteral("the public key"));
    if (!pem)
        return record.refuse(pem.error().description, error_message(pem.error().description));
    const Result<RsaKey> key = crypto::read_public_key_pem(pem.value());
    if (!key)
        return record.refuse(key.error().description, error_message(key.error().description));
    // The key facts are worked out only when asked for, so without `steps` the limit in `trace` is
    // never filled in.
    if (steps)
        note_key(trace, key.value());
    const Result<QByteArray> bytes = encode_text(plaintext, QStringLiteral("the plaintext"));
    if (!bytes)
        return record.refuse(bytes.error().description, error_message(bytes.error().description));
    // The size is noted before encrypting because the refusal below needs it.
    trace.message_bytes = bytes.value().size();
    const Result<QByteArray> ciphertext = crypto::rsa_oaep_encrypt(key.value(), bytes.value());
    if (!ciphertext) {
        // The record can give the sizes while the message shown keeps the engine's description.
        // With a limit of 190, a message of 200 bytes is recorded as 200 bytes being more than the
        // 190 that OAEP takes. `steps` is tested first because the limit is known only when the
        // key was noted.
        const QString why =
            steps && trace.message_bytes > trace.max_message_bytes
                ? QStringLiteral("the message's %1 bytes are more than the %2 that OAEP takes")
                      .arg(trace.message_bytes)
                      .arg(trace.max_message_bytes)
                : ciphertext.error().description;
        return record.refuse(why, error_message(ciphertext.error().description));
    }
    trace.ciphertext_bytes = ciphertext.value().size();
    return crypto::write_hex(ciphertext.value());
}

Outcome decrypt_rsa_text(const QString &ciphertext_hex, const QString &private_key_pem,
                         steps::RsaSteps *steps)
{
    StepsRecord<steps::RsaSteps> record(steps);
    steps::RsaSteps &trace = record.steps();
    trace.action = steps::RsaSteps::Action::Decrypt;
    // Unlike encryption, a missing ciphertext and a missing key have separate messages, and the
    // ciphertext's comes first when both are missing.
    if (ciphertext_hex.isEmpty())
        return record.refuse(QStringLiteral("no ciphertext"),
                             Message{QStringLiteral("Please enter a ciphertext.")});
    if (private_key_pem.isEmpty())
        return record.refuse(QStringLiteral("no private key"),
                             Message{QStringLiteral("Please generate RSA keys first.")});
    // The hexadecimal is read before the key, so when both are bad the message is about the
    // ciphertext.
    const Result<QByteArray> ciphertext = crypto::read_hex(ciphertext_hex);
    if (!ciphertext)
        return record.refuse(QStringLiteral("the hexadecimal reading: ") +
                                 ciphertext.error().description,
                             error_message(ciphertext.error().description));
    // The size is kept in `trace` even when no steps were asked for, since the refusal after a
    // failed decryption compares it with the modulus.
    trace.ciphertext_bytes = ciphertext.value().size();
    // The key's text goes no further than OpenSSL's reader; no message quotes it.
    const Result<QByteArray> pem = encode_text(private_key_pem, QStringLiteral("the key text"));
    if (!pem)
        return record.refuse(pem.error().description, error_message(pem.error().description));
    const Result<RsaKey> key = crypto::read_private_key_pem(pem.value());
    if (!key)
        return record.refuse(QStringLiteral("the key reading: ") + key.error().description,
                             error_message(key.error().description));
    if (steps)
        note_key(trace, key.value());
    const Result<QByteArray> bytes = crypto::rsa_oaep_decrypt(key.value(), ciphertext.value());
    if (!bytes) {
        // An RSA ciphertext is as long as the modulus: 256 bytes for a 2048-bit key, so one of 255
        // bytes is recorded as a wrong length. The modulus size comes from the key itself because
        // `trace` holds the key's facts only when steps were asked for. Either reason goes to the
        // record alone; the message shown is the engine's.
        const QString why =
            trace.ciphertext_bytes != key.value().modulus_bytes()
                ? QStringLiteral("the length check: %1 bytes, where this key's ciphertexts are %2")
                      .arg(trace.ciphertext_bytes)
                      .arg(key.value().modulus_bytes())
                : QStringLiteral("the OAEP decoding check (wrong key, or not an RSA-OAEP "
                                 "ciphertext)");
        return record.refuse(why, error_message(bytes.error().description));
    }
    trace.message_bytes = bytes.value().size();
    qsizetype offset = 0;
    std::optional<QString> text = decode_utf8_strict(bytes.value(), &offset);
    // Decryption can succeed on bytes that are not text, as OAEP carries any bytes. The message
    // gives the decoder's byte offset, while the record names only the check that failed.
    if (!text)
        return record.refuse(
            QStringLiteral("the UTF-8 check"),
            error_message(QStringLiteral("the decrypted bytes are not well-formed UTF-8 (byte %1)")
                              .arg(offset)));
    return std::move(*text);
}

}  // namespace cipherdesk::actions
