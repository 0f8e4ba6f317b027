// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RSA key pairs as PEM text and RSA-OAEP (SHA-256, MGF1 with SHA-256, empty label).

#include "ciphers/result.h"
#include "ciphers/steps.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace cipherdesk::crypto {

constexpr int kRsaKeyBits = 2048;
constexpr unsigned kRsaPublicExponent = 65537;

// A key pair as text: the private key in PKCS#1 PEM ("-----BEGIN RSA PRIVATE KEY-----",
// not encrypted), the public key in SubjectPublicKeyInfo PEM ("-----BEGIN PUBLIC KEY-----"),
// and the key's public facts, the sizes of its primes included.
struct RsaKeyPairPem {
    QString private_pem;
    QString public_pem;
    steps::RsaKeyFacts facts;
};

// A fresh key pair with a modulus of `bits` bits and the public exponent 65537.
Result<RsaKeyPairPem> generate_rsa_key_pair(int bits = kRsaKeyBits);

// An RSA key, public or private, as read from PEM. Its OpenSSL object is known only to
// crypto/ (crypto/rsa_key.h).
class RsaKey {
public:
    class Handle;
    explicit RsaKey(std::unique_ptr<Handle> handle);
    RsaKey(RsaKey &&) noexcept;
    RsaKey &operator=(RsaKey &&) noexcept;
    ~RsaKey();

    // The modulus's length in bytes (k), which is every ciphertext's length.
    int modulus_bytes() const;
    const Handle &handle() const { return *handle_; }

private:
    std::unique_ptr<Handle> handle_;
};

// Reads an RSA private key from PEM, in the PKCS#1 or the PKCS#8 form. Never asks for a
// pass phrase: an encrypted key fails, as do a public key and a key that is not RSA.
Result<RsaKey> read_private_key_pem(const QByteArray &pem);

// Reads an RSA public key from PEM (SubjectPublicKeyInfo, or a private key's public half).
Result<RsaKey> read_public_key_pem(const QByteArray &pem);

// RSA-OAEP with SHA-256, MGF1-SHA-256 and an empty label. Encryption draws fresh random
// padding every time; a key takes at most steps::RsaOaep::max_message_bytes of its
// modulus's bytes (190 for 2048 bits).
Result<QByteArray> rsa_oaep_encrypt(const RsaKey &public_key, const QByteArray &plaintext);
Result<QByteArray> rsa_oaep_decrypt(const RsaKey &private_key, const QByteArray &ciphertext);

// The public facts of a key: modulus size, public exponent and, when asked for and the
// key is private, the sizes of its two primes (never the primes themselves).
Result<steps::RsaKeyFacts> rsa_key_facts(const RsaKey &key, bool with_prime_sizes = false);

}  // namespace cipherdesk::crypto
