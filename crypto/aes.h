// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AES in CBC mode with PKCS#7 padding, the random source, and the two AES windows'
// whole operations on texts (shared with the command-line tool).

#include "crypto/ossl.h"
#include "crypto/result.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <optional>
#include <string_view>

namespace cipherdesk::crypto {

constexpr int kAesBlockSize = 16;

// `count` bytes from OpenSSL's cryptographically secure generator.
Result<QByteArray> random_bytes(int count);

// How a decryption failure is reported: a bad key, IV, ciphertext or padding gives the
// one fixed message of the decryption window; anything else "ERROR: " and a description.
enum class DecryptFailure { BadInput, Other };

struct DecryptError {
    DecryptFailure kind;
    QString description;
};

// Removes PKCS#7 padding after checking it fully: with n the last byte's value, the
// padding is valid when 1 <= n <= 16, n is at most the length and the last n bytes all
// have the value n (BadInput otherwise). An empty input has no last byte (Other).
Result<QByteArray, DecryptError> unpad(QByteArray bytes);

// An AES-CBC cipher bound to a key of 16, 24 or 32 bytes (AES-128, -192, -256) and a
// 16-byte IV. Each call runs a fresh OpenSSL context, so one cipher serves any number
// of messages and never carries state from one to the next.
class AesCbc {
public:
    // Refuses a key of another length first, then an IV of another length.
    static Result<AesCbc> make(const QByteArray &key, const QByteArray &iv);

    // Pads by PKCS#7 (a whole block when the length is already a multiple of 16) and
    // encrypts: L bytes give 16 * (L / 16 + 1).
    Result<QByteArray> encrypt(const QByteArray &plaintext) const;

    // Decrypts without touching the padding (see `unpad`). A length that is not a
    // multiple of 16 is BadInput; no bytes decrypt to no bytes.
    Result<QByteArray, DecryptError> decrypt_padded(const QByteArray &ciphertext) const;

    int key_bits() const { return key_.size() * 8; }

private:
    friend class AesBase64EncryptStream;
    friend Result<QByteArray, Message> decrypt_aes_bytes(QByteArray, const AesCbc &);
    AesCbc(const EVP_CIPHER *cipher, QByteArray key, QByteArray iv);
    const EVP_CIPHER *cipher_;
    QByteArray key_;
    QByteArray iv_;
};

// Key text and IV text made by "Create key and IV": each 32 lower-case hexadecimal
// digits for 16 random bytes, the key drawn first.
struct KeyAndIvText {
    QString key;
    QString iv;
};
Result<KeyAndIvText> make_random_key_and_iv();

// The encryption window's "Encrypt": the Base64 ciphertext of the plaintext's UTF-8
// bytes under the key text's UTF-8 bytes and the IV text read as hexadecimal, or the
// message to show ("Please enter both ..." or "ERROR: " and a description).
Result<QString, Message> encrypt_aes_text(const QString &plaintext, const QString &key_text,
                                          const QString &iv_text);

// The decryption window's "Decrypt": the plaintext, or the message to show. Every bad
// key, IV, ciphertext or padding gives "Error: Unable to decrypt data. Incorrect
// padding."; a ciphertext of no bytes and any other failure "ERROR: " and a description.
Result<QString, Message> decrypt_aes_text(const QString &ciphertext_text, const QString &key_text,
                                          const QString &iv_text);

// The checks that encrypt_aes_text and decrypt_aes_text make of the key text and IV text
// before they look at the text: the cipher, or the same message.
Result<AesCbc, Message> aes_encryption_cipher(const QString &key_text, const QString &iv_text);
Result<AesCbc, Message> aes_decryption_cipher(const QString &key_text, const QString &iv_text);

// Encryption of a plaintext handed over as UTF-8 in pieces, written as one line of
// Base64 as it goes: the pieces' results put together are encrypt_aes_text's result.
class AesBase64EncryptStream {
public:
    static Result<AesBase64EncryptStream, Message> start(const AesCbc &cipher);

    // Appends the Base64 of the ciphertext so far, or gives the message of a failure.
    std::optional<Message> feed(std::string_view plaintext, QByteArray &out);
    // Pads, encrypts the last block and appends the rest of the Base64.
    std::optional<Message> finish(QByteArray &out);

private:
    explicit AesBase64EncryptStream(CipherCtx ctx);
    void write_base64_triples(bool all, QByteArray &out);

    CipherCtx ctx_;
    QByteArray pending_;  // ciphertext bytes not yet written as Base64 (fewer than three)
};

// decrypt_aes_text on a ciphertext text given as valid UTF-8, with the cipher from
// aes_decryption_cipher: the plaintext's UTF-8 bytes, or the same message. The work is
// done in the text's own buffer, so a long text needs no second copy.
Result<QByteArray, Message> decrypt_aes_bytes(QByteArray ciphertext_text, const AesCbc &cipher);

}  // namespace cipherdesk::crypto
