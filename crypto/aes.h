// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AES in CBC mode with PKCS#7 padding, the bare block function, streaming forms, and the
// random source.

#include "ciphers/steps.h"
#include "crypto/ossl.h"
#include "crypto/result.h"
#include "crypto/text_forms.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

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

// The bare AES block function under a key of 16, 24 or 32 bytes, one 16-byte block at a
// time: OpenSSL in ECB mode with its padding off. It shows each step of a CBC chain.
class AesBlockFunction {
public:
    static Result<AesBlockFunction> make(const QByteArray &key, bool encrypt);
    // E_K(block) or D_K(block) of exactly 16 bytes.
    Result<QByteArray> apply(const QByteArray &block);

private:
    explicit AesBlockFunction(CipherCtx ctx) : ctx_(std::move(ctx)) {}
    CipherCtx ctx_;
};

// The CBC chain over the whole blocks of `input`, block by block, each block's AES done
// by AesBlockFunction: from a padded plaintext when encrypting (P_i, P_i XOR C_(i-1),
// C_i), from a ciphertext when decrypting (C_i, D_K(C_i), P_i), with C_0 = IV. Gives the
// number of blocks.
Result<qsizetype> trace_cbc_chain(const QByteArray &key, const QByteArray &iv,
                                  const QByteArray &input, bool encrypt,
                                  steps::Rows<steps::AesBlockRow> &blocks);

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
    friend class AesBase64DecryptStream;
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

// Encryption of a plaintext handed over as UTF-8 in pieces, written as one line of
// Base64 as it goes: the pieces' results put together are the Base64 of
// AesCbc::encrypt's result.
class AesBase64EncryptStream {
public:
    static Result<AesBase64EncryptStream> start(const AesCbc &cipher);

    // Appends the Base64 of the ciphertext so far, or tells what failed.
    std::optional<Error> feed(std::string_view plaintext, QByteArray &out);
    // Pads, encrypts the last block and appends the rest of the Base64.
    std::optional<Error> finish(QByteArray &out);

private:
    explicit AesBase64EncryptStream(CipherCtx ctx);
    void write_base64_triples(bool all, QByteArray &out);

    CipherCtx ctx_;
    QByteArray pending_;  // ciphertext bytes not yet written as Base64 (fewer than three)
};

// Decryption of a ciphertext handed over as its lenient Base64 text in pieces, cut
// anywhere: the plaintext comes out as it becomes known, all but the last block, which is
// held back for the padding check at the end. The pieces' plaintexts and finish's, put
// together, are decrypt_aes_bytes's result for the whole text, and finish reports what
// decrypt_aes_bytes would. Every fault, even one met early, waits for finish, so a
// caller that also checks the text itself (as UTF-8, to the end) can report that first.
class AesBase64DecryptStream {
public:
    explicit AesBase64DecryptStream(const AesCbc &cipher);

    // The most bytes that feed writes for a piece of `size` bytes.
    static constexpr std::size_t max_output(std::size_t size)
    {
        return Base64LenientReader::max_output(size) + kAesBlockSize;
    }
    // Reads the next piece and writes the plaintext it makes known at `out`; gives its
    // length. The piece is read whole before anything is written, and the plaintext is
    // never longer than the text read, so `out` may lie in the same buffer as the text
    // at the place where the plaintext so far ends (decryption in place).
    std::size_t feed(std::string_view piece, char *out);
    // The same, appended to `out`.
    void feed(std::string_view piece, QByteArray &out);
    // Appends the last block's plaintext without its padding, or tells what failed.
    std::optional<DecryptError> finish(QByteArray &out);

private:
    void decrypt_blocks(const char *ciphertext, std::size_t size, char *out);
    void check_utf8(const char *plaintext, std::size_t size);

    CipherCtx ctx_;
    Base64LenientReader base64_;
    QByteArray ciphertext_;  // [0, held_): read but not yet decrypted; then room for more
    std::size_t held_ = 0;
    std::uint64_t ciphertext_size_ = 0;
    std::optional<QString> failure_;  // OpenSSL's, reported after the size checks
    char unfinished_[4] = {};         // the start of a code point cut by a piece's end
    std::size_t unfinished_size_ = 0;
    bool not_utf8_ = false;
};

// Lenient Base64 reading, decryption, unpadding and the UTF-8 check of a ciphertext text
// given as valid UTF-8: the plaintext's UTF-8 bytes, or what failed (BadInput for a text
// that is not Base64, a bad padding or bytes that are not UTF-8). The work is done in the
// text's own buffer, so a long text needs no second copy.
Result<QByteArray, DecryptError> decrypt_aes_bytes(QByteArray ciphertext_text,
                                                   const AesCbc &cipher);

}  // namespace cipherdesk::crypto
