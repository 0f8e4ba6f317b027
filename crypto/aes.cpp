// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/aes.h"

#include "ciphers/text.h"
#include "ciphers/utf8_stream.h"
#include "crypto/ossl.h"
#include "crypto/text_forms.h"

#include <openssl/rand.h>

#include <algorithm>
#include <limits>

namespace cipherdesk::crypto {

namespace {

QByteArray xor_blocks(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(kAesBlockSize, Qt::Uninitialized);
    for (int k = 0; k < kAesBlockSize; ++k)
        out[k] = static_cast<char>(a.at(k) ^ b.at(k));
    return out;
}

}  // namespace

Result<QByteArray> random_bytes(int count)
{
    const ErrorQueueScope scope;
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        return Error{take_openssl_error(QStringLiteral("the random source failed"))};
    return bytes;
}

Result<QByteArray, DecryptError> unpad(QByteArray bytes)
{
    if (bytes.isEmpty())
        return DecryptError{DecryptFailure::Other,
                            QStringLiteral("the ciphertext holds no bytes, so there is no "
                                           "padding to remove")};
    const int n = static_cast<unsigned char>(bytes.back());
    bool valid = n >= 1 && n <= kAesBlockSize && n <= bytes.size();
    // Every padding byte is looked at, whatever the outcome, so that the time taken does
    // not tell how much of the padding was right.
    unsigned char diff = 0;
    for (int i = 1; valid && i <= n; ++i)
        diff |=
            static_cast<unsigned char>(bytes.at(bytes.size() - i)) ^ static_cast<unsigned char>(n);
    if (!valid || diff != 0)
        return DecryptError{DecryptFailure::BadInput, QStringLiteral("incorrect padding")};
    bytes.chop(n);
    return bytes;
}

Result<AesBlockFunction> AesBlockFunction::make(const QByteArray &key, bool encrypt)
{
    const ErrorQueueScope scope;
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                               : key.size() == 32 ? EVP_aes_256_ecb()
                                                  : nullptr;
    if (!cipher)
        return Error{QStringLiteral("an AES key must be 16, 24 or 32 bytes long")};
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex2(ctx.get(), cipher,
                           reinterpret_cast<const unsigned char *>(key.constData()), nullptr,
                           encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return Error{take_openssl_error(QStringLiteral("cannot set up the AES block function"))};
    return AesBlockFunction(std::move(ctx));
}

Result<QByteArray> AesBlockFunction::apply(const QByteArray &block)
{
    const ErrorQueueScope scope;
    if (block.size() != kAesBlockSize)
        return Error{QStringLiteral("an AES block is 16 bytes long")};
    QByteArray out(kAesBlockSize, Qt::Uninitialized);
    int written = 0;
    // In ECB mode each update is one block on its own, with nothing carried over.
    if (EVP_CipherUpdate(ctx_.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                         reinterpret_cast<const unsigned char *>(block.constData()),
                         kAesBlockSize) != 1 ||
        written != kAesBlockSize)
        return Error{take_openssl_error(QStringLiteral("the AES block function failed"))};
    return out;
}

Result<qsizetype> trace_cbc_chain(const QByteArray &key, const QByteArray &iv,
                                  const QByteArray &input, bool encrypt,
                                  steps::Rows<steps::AesBlockRow> &blocks)
{
    if (iv.size() != kAesBlockSize)
        return Error{QStringLiteral("an AES-CBC IV must be 16 bytes long")};
    Result<AesBlockFunction> made = AesBlockFunction::make(key, encrypt);
    if (!made)
        return made.error();
    AesBlockFunction &block_function = made.value();
    QByteArray previous = iv;
    qsizetype count = 0;
    for (qsizetype at = 0; at + kAesBlockSize <= input.size(); at += kAesBlockSize) {
        const QByteArray block = input.mid(static_cast<int>(at), kAesBlockSize);
        steps::AesBlockRow row;
        row.index = static_cast<int>(++count);
        if (encrypt) {
            row.plain = block;
            row.xored = xor_blocks(block, previous);
            Result<QByteArray> cipher = block_function.apply(row.xored);
            if (!cipher)
                return cipher.error();
            row.cipher = std::move(cipher).value();
            previous = row.cipher;
        } else {
            row.cipher = block;
            Result<QByteArray> decrypted = block_function.apply(block);
            if (!decrypted)
                return decrypted.error();
            row.xored = std::move(decrypted).value();
            row.plain = xor_blocks(row.xored, previous);
            previous = block;
        }
        blocks.add(std::move(row));
    }
    return count;
}

AesCbc::AesCbc(const EVP_CIPHER *cipher, QByteArray key, QByteArray iv)
    : cipher_(cipher), key_(std::move(key)), iv_(std::move(iv))
{
}

Result<AesCbc> AesCbc::make(const QByteArray &key, const QByteArray &iv)
{
    const EVP_CIPHER *cipher = nullptr;
    switch (key.size()) {
    case 16:
        cipher = EVP_aes_128_cbc();
        break;
    case 24:
        cipher = EVP_aes_192_cbc();
        break;
    case 32:
        cipher = EVP_aes_256_cbc();
        break;
    default:
        return Error{QStringLiteral("Invalid key size (%1 bytes): an AES key must be 16, 24 "
                                    "or 32 bytes long")
                         .arg(key.size())};
    }
    if (iv.size() != kAesBlockSize)
        return Error{QStringLiteral("Invalid IV size (%1 bytes): an AES-CBC IV must be 16 "
                                    "bytes long")
                         .arg(iv.size())};
    return AesCbc(cipher, key, iv);
}

Result<QByteArray> AesCbc::encrypt(const QByteArray &plaintext) const
{
    const ErrorQueueScope scope;
    if (plaintext.size() > std::numeric_limits<int>::max() - 2 * kAesBlockSize)
        return Error{QStringLiteral("the plaintext is too long")};
    const CipherCtx ctx(EVP_CIPHER_CTX_new());
    QByteArray out(plaintext.size() + kAesBlockSize, Qt::Uninitialized);
    auto *w = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int final_written = 0;
    if (!ctx ||
        EVP_EncryptInit_ex2(
            ctx.get(), cipher_, reinterpret_cast<const unsigned char *>(key_.constData()),
            reinterpret_cast<const unsigned char *>(iv_.constData()), nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), w, &written,
                          reinterpret_cast<const unsigned char *>(plaintext.constData()),
                          plaintext.size()) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), w + written, &final_written) != 1)
        return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
    out.truncate(written + final_written);
    return out;
}

Result<QByteArray, DecryptError> AesCbc::decrypt_padded(const QByteArray &ciphertext) const
{
    const ErrorQueueScope scope;
    if (ciphertext.size() % kAesBlockSize != 0)
        return DecryptError{DecryptFailure::BadInput,
                            QStringLiteral("the ciphertext is %1 bytes long, not a multiple of 16")
                                .arg(ciphertext.size())};
    if (ciphertext.isEmpty())
        return QByteArray();
    const CipherCtx ctx(EVP_CIPHER_CTX_new());
    QByteArray out(ciphertext.size() + kAesBlockSize, Qt::Uninitialized);
    auto *w = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int final_written = 0;
    // OpenSSL's own padding removal is off and `unpad` does it instead: OpenSSL would
    // refuse an empty ciphertext and a bad padding alike, which are reported differently.
    if (!ctx ||
        EVP_DecryptInit_ex2(
            ctx.get(), cipher_, reinterpret_cast<const unsigned char *>(key_.constData()),
            reinterpret_cast<const unsigned char *>(iv_.constData()), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_DecryptUpdate(ctx.get(), w, &written,
                          reinterpret_cast<const unsigned char *>(ciphertext.constData()),
                          ciphertext.size()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), w + written, &final_written) != 1)
        return DecryptError{DecryptFailure::Other,
                            take_openssl_error(QStringLiteral("AES decryption failed"))};
    out.truncate(written + final_written);
    return out;
}

Result<KeyAndIvText> make_random_key_and_iv()
{
    Result<QByteArray> key = random_bytes(16);
    if (!key)
        return key.error();
    Result<QByteArray> iv = random_bytes(16);
    if (!iv)
        return iv.error();
    return KeyAndIvText{write_hex(key.value()), write_hex(iv.value())};
}

Result<AesBase64EncryptStream> AesBase64EncryptStream::start(const AesCbc &cipher)
{
    const ErrorQueueScope scope;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex2(
                    ctx.get(), cipher.cipher_,
                    reinterpret_cast<const unsigned char *>(cipher.key_.constData()),
                    reinterpret_cast<const unsigned char *>(cipher.iv_.constData()), nullptr) != 1)
        return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
    return AesBase64EncryptStream(std::move(ctx));
}

AesBase64EncryptStream::AesBase64EncryptStream(CipherCtx ctx) : ctx_(std::move(ctx))
{
}

void AesBase64EncryptStream::write_base64_triples(bool all, QByteArray &out)
{
    // Base64 of whole groups of three bytes; the rest waits unless this is the end.
    const int size = pending_.size();
    const int take = all ? size : size - size % 3;
    if (take == 0)
        return;
    const int at = out.size();
    out.resize(at + (take + 2) / 3 * 4 + 1);  // EVP_EncodeBlock writes a final NUL
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data() + at),
                        reinterpret_cast<const unsigned char *>(pending_.constData()), take);
    out.truncate(at + written);
    pending_.remove(0, take);
}

std::optional<Error> AesBase64EncryptStream::feed(std::string_view plaintext, QByteArray &out)
{
    const ErrorQueueScope scope;
    // Pieces of at most 1 MiB, so that lengths fit OpenSSL's int.
    constexpr std::size_t kStep = std::size_t(1) << 20;
    for (std::size_t from = 0; from < plaintext.size(); from += kStep) {
        const int length = static_cast<int>(std::min(kStep, plaintext.size() - from));
        const int at = pending_.size();
        pending_.resize(at + length + kAesBlockSize);
        int written = 0;
        if (EVP_EncryptUpdate(
                ctx_.get(), reinterpret_cast<unsigned char *>(pending_.data() + at), &written,
                reinterpret_cast<const unsigned char *>(plaintext.data() + from), length) != 1)
            return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
        pending_.truncate(at + written);
        write_base64_triples(false, out);
    }
    return std::nullopt;
}

std::optional<Error> AesBase64EncryptStream::finish(QByteArray &out)
{
    const ErrorQueueScope scope;
    const int at = pending_.size();
    pending_.resize(at + kAesBlockSize);
    int written = 0;
    if (EVP_EncryptFinal_ex(ctx_.get(), reinterpret_cast<unsigned char *>(pending_.data() + at),
                            &written) != 1)
        return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
    pending_.truncate(at + written);
    write_base64_triples(true, out);
    return std::nullopt;
}

Result<QByteArray, DecryptError> decrypt_aes_bytes(QByteArray ciphertext_text, const AesCbc &cipher)
{
    const ErrorQueueScope scope;
    QByteArray &bytes = ciphertext_text;
    if (!read_base64_lenient_in_place(bytes))
        return DecryptError{DecryptFailure::BadInput, QStringLiteral("the text is not Base64")};
    const int size = bytes.size();
    if (size % kAesBlockSize != 0 || size == 0) {
        // The whole-text path's own reports for these two.
        const Result<QByteArray, DecryptError> none = cipher.decrypt_padded(bytes);
        if (!none)
            return none.error();
        const Result<QByteArray, DecryptError> unpadded = unpad(QByteArray());
        return unpadded.error();
    }
    // Decrypted where it stands, OpenSSL's padding removal off as in decrypt_padded.
    const CipherCtx ctx(EVP_CIPHER_CTX_new());
    auto *data = reinterpret_cast<unsigned char *>(bytes.data());
    bool ok = ctx &&
              EVP_DecryptInit_ex2(ctx.get(), cipher.cipher_,
                                  reinterpret_cast<const unsigned char *>(cipher.key_.constData()),
                                  reinterpret_cast<const unsigned char *>(cipher.iv_.constData()),
                                  nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1;
    constexpr int kStep = 1 << 20;  // a multiple of the block size
    for (int from = 0; ok && from < size; from += kStep) {
        const int length = std::min(kStep, size - from);
        int written = 0;
        ok = EVP_DecryptUpdate(ctx.get(), data + from, &written, data + from, length) == 1 &&
             written == length;
    }
    int final_written = 0;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), data + size, &final_written) == 1 &&
         final_written == 0;
    if (!ok)
        return DecryptError{DecryptFailure::Other,
                            take_openssl_error(QStringLiteral("AES decryption failed"))};
    // The padding lies in the last block, so unpad sees only that.
    const Result<QByteArray, DecryptError> last = unpad(bytes.right(kAesBlockSize));
    if (!last)
        return last.error();
    bytes.truncate(size - kAesBlockSize + last.value().size());
    if (scan_utf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
            .whole != static_cast<std::size_t>(bytes.size()))
        return DecryptError{DecryptFailure::BadInput,
                            QStringLiteral("the plaintext bytes are not well-formed UTF-8")};
    return std::move(bytes);
}

}  // namespace cipherdesk::crypto
