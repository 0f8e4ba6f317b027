// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AES in CBC mode with PKCS#7 padding, the bare block function, streaming forms, and the
// random source.

#include "ciphers/result.h"
#include "ciphers/steps.h"
#include "crypto/text_forms.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// OpenSSL stays inside crypto/*.cpp: its objects are held here through opaque handles.

namespace cipherdesk::crypto {

constexpr int kAesBlockSize = 16;

// The AES size a key of `bytes` bytes selects: 128, 192 or 256 bits for 16, 24 or 32
// bytes, nothing for any other length.
constexpr std::optional<int> aes_key_bits(qsizetype bytes)
{
    return bytes == 16 || bytes == 24 || bytes == 32
               ? std::optional<int>(static_cast<int>(bytes) * 8)
               : std::nullopt;
}

// An OpenSSL cipher context, known only to crypto/aes.cpp.
class CipherContext;
struct CipherContextDeleter {
    void operator()(CipherContext *context) const;
};
using CipherContextHandle = std::unique_ptr<CipherContext, CipherContextDeleter>;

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
    // encrypts: L bytes give 16 * (L / 16 + 1). With `chain`, the CBC chain block by
    // block: P_i, P_i XOR C_(i-1) and C_i, with C_0 = IV (the padding block included).
    Result<QByteArray> encrypt(const QByteArray &plaintext,
                               steps::Rows<steps::AesBlockRow> *chain = nullptr) const;

    // Decrypts without touching the padding (see `unpad`). A length that is not a
    // multiple of 16 is BadInput; no bytes decrypt to no bytes. With `chain`, the CBC
    // chain block by block: C_i, D_K(C_i) and P_i = D_K(C_i) XOR C_(i-1).
    Result<QByteArray, DecryptError>
    decrypt_padded(const QByteArray &ciphertext,
                   steps::Rows<steps::AesBlockRow> *chain = nullptr) const;

    int key_bits() const { return key_.size() * 8; }

private:
    friend class AesBase64EncryptStream;
    friend class AesBase64DecryptStream;
    AesCbc(QByteArray key, QByteArray iv);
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
    explicit AesBase64EncryptStream(CipherContextHandle context);
    void write_base64_triples(bool all, QByteArray &out);

    CipherContextHandle context_;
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

    CipherContextHandle context_;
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
