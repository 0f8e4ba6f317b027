// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/aes.h"

#include "ciphers/text.h"
#include "ciphers/utf8.h"
#include "crypto/ossl.h"
#include "crypto/text_forms.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace cipherdesk::crypto {

class CipherContext {
public:
    CipherCtx ctx{EVP_CIPHER_CTX_new()};
};

void CipherContextDeleter::operator()(CipherContext *context) const
{
    delete context;
}

namespace {

QByteArray xor_blocks(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(kAesBlockSize, Qt::Uninitialized);
    for (int k = 0; k < kAesBlockSize; ++k)
        out[k] = static_cast<char>(a.at(k) ^ b.at(k));
    return out;
}

// The CBC cipher of the size a key selects (see aes_key_bits); nothing for another length.
const EVP_CIPHER *cbc_cipher(qsizetype key_bytes)
{
    switch (aes_key_bits(key_bytes).value_or(0)) {
    case 128:
        return EVP_aes_128_cbc();
    case 192:
        return EVP_aes_192_cbc();
    case 256:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

// The CBC chain of a message from its (padded) plaintext and its ciphertext, which the
// cipher has just made one from the other: each row's middle value P_i XOR C_(i-1) is what
// AES turned into C_i, or what it turned C_i back into. No second pass of AES is needed.
void trace_chain(const QByteArray &iv, const QByteArray &plain, const QByteArray &cipher,
                 steps::Rows<steps::AesBlockRow> &chain)
{
    QByteArray previous = iv;
    int index = 0;
    for (int at = 0; at + kAesBlockSize <= cipher.size(); at += kAesBlockSize) {
        steps::AesBlockRow row;
        row.index = ++index;
        row.plain = plain.mid(at, kAesBlockSize);
        row.cipher = cipher.mid(at, kAesBlockSize);
        row.xored = xor_blocks(row.plain, previous);
        previous = row.cipher;
        chain.add(std::move(row));
    }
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
    // The check takes the same steps whatever the padding: the last min(16, size)
    // bytes are all read, and masks rather than branches decide which of them must
    // equal n, so the time taken does not tell how much of the padding was right.
    // Only the ciphertext's length, which is no secret, changes the number of steps.
    // Bytes are read with at(), whose index check Qt's asserts keep in the CI build.
    const qsizetype size = bytes.size();
    auto byte = [&bytes, size](qsizetype from_end) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(size - from_end)));
    };
    const unsigned n = byte(1);
    const auto window = static_cast<unsigned>(std::min<qsizetype>(kAesBlockSize, size));
    // All ones when a <= b, else zero, for a and b below 2^31.
    auto at_most = [](unsigned a, unsigned b) { return ((b - a) >> 31) - 1u; };
    unsigned bad = ~at_most(1, n) | ~at_most(n, window);
    for (unsigned i = 1; i <= window; ++i)
        bad |= at_most(i, n) & (byte(i) ^ n);
    if (bad != 0)
        return DecryptError{DecryptFailure::BadInput, QStringLiteral("incorrect padding")};
    bytes.chop(n);
    return bytes;
}

AesCbc::AesCbc(QByteArray key, QByteArray iv) : key_(std::move(key)), iv_(std::move(iv))
{
}

Result<AesCbc> AesCbc::make(const QByteArray &key, const QByteArray &iv)
{
    if (!aes_key_bits(key.size()))
        return Error{QStringLiteral("Invalid key size (%1 bytes): an AES key must be 16, 24 "
                                    "or 32 bytes long")
                         .arg(key.size())};
    if (iv.size() != kAesBlockSize)
        return Error{QStringLiteral("Invalid IV size (%1 bytes): an AES-CBC IV must be 16 "
                                    "bytes long")
                         .arg(iv.size())};
    return AesCbc(key, iv);
}

Result<QByteArray> AesCbc::encrypt(const QByteArray &plaintext,
                                   steps::Rows<steps::AesBlockRow> *chain) const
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
        EVP_EncryptInit_ex2(ctx.get(), cbc_cipher(key_.size()),
                            reinterpret_cast<const unsigned char *>(key_.constData()),
                            reinterpret_cast<const unsigned char *>(iv_.constData()),
                            nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), w, &written,
                          reinterpret_cast<const unsigned char *>(plaintext.constData()),
                          plaintext.size()) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), w + written, &final_written) != 1)
        return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
    out.truncate(written + final_written);
    if (chain) {
        const int padding = kAesBlockSize - plaintext.size() % kAesBlockSize;
        trace_chain(iv_, plaintext + QByteArray(padding, static_cast<char>(padding)), out, *chain);
    }
    return out;
}

Result<QByteArray, DecryptError>
AesCbc::decrypt_padded(const QByteArray &ciphertext, steps::Rows<steps::AesBlockRow> *chain) const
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
        EVP_DecryptInit_ex2(ctx.get(), cbc_cipher(key_.size()),
                            reinterpret_cast<const unsigned char *>(key_.constData()),
                            reinterpret_cast<const unsigned char *>(iv_.constData()),
                            nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_DecryptUpdate(ctx.get(), w, &written,
                          reinterpret_cast<const unsigned char *>(ciphertext.constData()),
                          ciphertext.size()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), w + written, &final_written) != 1)
        return DecryptError{DecryptFailure::Other,
                            take_openssl_error(QStringLiteral("AES decryption failed"))};
    out.truncate(written + final_written);
    if (chain)
        trace_chain(iv_, out, ciphertext, *chain);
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
    CipherContextHandle context(new CipherContext);
    EVP_CIPHER_CTX *const ctx = context->ctx.get();
    if (!ctx || EVP_EncryptInit_ex2(
                    ctx, cbc_cipher(cipher.key_.size()),
                    reinterpret_cast<const unsigned char *>(cipher.key_.constData()),
                    reinterpret_cast<const unsigned char *>(cipher.iv_.constData()), nullptr) != 1)
        return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
    return AesBase64EncryptStream(std::move(context));
}

AesBase64EncryptStream::AesBase64EncryptStream(CipherContextHandle context)
    : context_(std::move(context))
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
        if (EVP_EncryptUpdate(context_->ctx.get(),
                              reinterpret_cast<unsigned char *>(pending_.data() + at), &written,
                              reinterpret_cast<const unsigned char *>(plaintext.data() + from),
                              length) != 1)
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
    if (EVP_EncryptFinal_ex(context_->ctx.get(),
                            reinterpret_cast<unsigned char *>(pending_.data() + at), &written) != 1)
        return Error{take_openssl_error(QStringLiteral("AES encryption failed"))};
    pending_.truncate(at + written);
    write_base64_triples(true, out);
    return std::nullopt;
}

AesBase64DecryptStream::AesBase64DecryptStream(const AesCbc &cipher) : context_(new CipherContext)
{
    const ErrorQueueScope scope;
    EVP_CIPHER_CTX *const ctx = context_->ctx.get();
    // OpenSSL's padding removal is off, as in decrypt_padded: the last block is held
    // back and unpadded here.
    if (!ctx ||
        EVP_DecryptInit_ex2(ctx, cbc_cipher(cipher.key_.size()),
                            reinterpret_cast<const unsigned char *>(cipher.key_.constData()),
                            reinterpret_cast<const unsigned char *>(cipher.iv_.constData()),
                            nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1)
        failure_ = take_openssl_error(QStringLiteral("AES decryption failed"));
}

void AesBase64DecryptStream::decrypt_blocks(const char *ciphertext, std::size_t size, char *out)
{
    if (failure_)
        return;  // finish reports it; nothing more is decrypted
    const ErrorQueueScope scope;
    int written = 0;
    if (EVP_DecryptUpdate(context_->ctx.get(), reinterpret_cast<unsigned char *>(out), &written,
                          reinterpret_cast<const unsigned char *>(ciphertext),
                          static_cast<int>(size)) != 1 ||
        static_cast<std::size_t>(written) != size)
        failure_ = take_openssl_error(QStringLiteral("AES decryption failed"));
}

void AesBase64DecryptStream::check_utf8(const char *plaintext, std::size_t size)
{
    if (not_utf8_ || size == 0)
        return;
    std::string_view rest(plaintext, size);
    if (unfinished_size_ > 0) {
        // The code point cut at the last piece's end, completed from this one's start.
        // scan_utf8 left only a valid lead byte there.
        const std::size_t length = utf8_lead(static_cast<unsigned char>(unfinished_[0]))->length;
        const std::size_t take = std::min(length - unfinished_size_, size);
        std::memcpy(unfinished_ + unfinished_size_, plaintext, take);
        unfinished_size_ += take;
        const Utf8Scan joined = scan_utf8(std::string_view(unfinished_, unfinished_size_));
        if (joined.fault) {
            not_utf8_ = true;
            return;
        }
        if (joined.whole == 0)
            return;  // still cut short: this piece was shorter than the rest of it
        unfinished_size_ = 0;
        rest.remove_prefix(take);
    }
    const Utf8Scan scan = scan_utf8(rest);
    if (scan.fault) {
        not_utf8_ = true;
        return;
    }
    unfinished_size_ = rest.size() - scan.whole;
    std::memcpy(unfinished_, rest.data() + scan.whole, unfinished_size_);
}

std::size_t AesBase64DecryptStream::feed(std::string_view piece, char *out)
{
    // In parts, so that the ciphertext between reading and decryption stays in the
    // processor's caches.
    constexpr std::size_t kPart = std::size_t(1) << 16;
    char *const begin = out;
    for (std::size_t from = 0; from < piece.size() && !base64_.failed(); from += kPart) {
        const std::string_view part = piece.substr(from, kPart);
        const auto room = static_cast<int>(held_ + Base64LenientReader::max_output(part.size()));
        if (ciphertext_.size() < room)
            ciphertext_.resize(room);
        const std::size_t got = base64_.feed(part, ciphertext_.data() + held_);
        ciphertext_size_ += got;
        const std::size_t have = held_ + got;
        // Every whole block but the last, which may hold the padding.
        const std::size_t ready = have == 0 ? 0 : (have - 1) / kAesBlockSize * kAesBlockSize;
        if (ready == 0) {
            held_ = have;
            continue;
        }
        decrypt_blocks(ciphertext_.constData(), ready, out);
        if (!failure_) {
            check_utf8(out, ready);
            out += ready;
        }
        held_ = have - ready;
        std::memmove(ciphertext_.data(), ciphertext_.constData() + ready, held_);
    }
    // A failed reading needs no more work: its report comes first whatever follows.
    return static_cast<std::size_t>(out - begin);
}

void AesBase64DecryptStream::feed(std::string_view piece, QByteArray &out)
{
    const int at = out.size();
    out.resize(at + static_cast<int>(max_output(piece.size())));
    out.truncate(at + static_cast<int>(feed(piece, out.data() + at)));
}

std::optional<DecryptError> AesBase64DecryptStream::finish(QByteArray &out)
{
    if (base64_.finish())
        return DecryptError{DecryptFailure::BadInput, QStringLiteral("the text is not Base64")};
    if (ciphertext_size_ % kAesBlockSize != 0)
        return DecryptError{DecryptFailure::BadInput,
                            QStringLiteral("the ciphertext is %1 bytes long, not a multiple of 16")
                                .arg(static_cast<qulonglong>(ciphertext_size_))};
    if (ciphertext_size_ == 0)
        return unpad(QByteArray()).error();
    if (failure_)
        return DecryptError{DecryptFailure::Other, *failure_};
    // The whole blocks but the last went out with the pieces; the last one is here.
    QByteArray last(kAesBlockSize, Qt::Uninitialized);
    decrypt_blocks(ciphertext_.constData(), kAesBlockSize, last.data());
    if (failure_)
        return DecryptError{DecryptFailure::Other, *failure_};
    Result<QByteArray, DecryptError> unpadded = unpad(std::move(last));
    if (!unpadded)
        return unpadded.error();
    const QByteArray &tail = unpadded.value();
    check_utf8(tail.constData(), static_cast<std::size_t>(tail.size()));
    if (not_utf8_ || unfinished_size_ != 0)
        return DecryptError{DecryptFailure::BadInput,
                            QStringLiteral("the plaintext bytes are not well-formed UTF-8")};
    out.append(tail);
    return std::nullopt;
}

Result<QByteArray, DecryptError> decrypt_aes_bytes(QByteArray ciphertext_text, const AesCbc &cipher)
{
    QByteArray &bytes = ciphertext_text;
    AesBase64DecryptStream stream(cipher);
    // In place, in slices: each slice's plaintext is written over text already read.
    constexpr std::size_t kSlice = std::size_t(1) << 20;
    char *const data = bytes.data();
    const auto size = static_cast<std::size_t>(bytes.size());
    std::size_t written = 0;
    for (std::size_t from = 0; from < size; from += kSlice)
        written += stream.feed(std::string_view(data + from, std::min(kSlice, size - from)),
                               data + written);
    bytes.truncate(static_cast<int>(written));
    if (std::optional<DecryptError> failure = stream.finish(bytes))
        return std::move(*failure);
    return std::move(bytes);
}

}  // namespace cipherdesk::crypto
