// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning handles for the OpenSSL objects the crypto layer uses, and the reading of
// OpenSSL's error queue into a description.

#include <QString>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/decoder.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>

#include <memory>

namespace cipherdesk::crypto {

namespace detail {
template <auto Free> struct Deleter {
    template <class T> void operator()(T *p) const { Free(p); }
};
}  // namespace detail

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, detail::Deleter<EVP_CIPHER_CTX_free>>;
using Pkey = std::unique_ptr<EVP_PKEY, detail::Deleter<EVP_PKEY_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, detail::Deleter<EVP_PKEY_CTX_free>>;
using Bio = std::unique_ptr<BIO, detail::Deleter<BIO_free_all>>;
using EncoderCtx = std::unique_ptr<OSSL_ENCODER_CTX, detail::Deleter<OSSL_ENCODER_CTX_free>>;
using DecoderCtx = std::unique_ptr<OSSL_DECODER_CTX, detail::Deleter<OSSL_DECODER_CTX_free>>;
using Bignum = std::unique_ptr<BIGNUM, detail::Deleter<BN_clear_free>>;

// Clears OpenSSL's (thread-local) error queue when made and again when it goes out of
// scope, so that each operation reads only its own errors and leaves none behind.
class ErrorQueueScope {
public:
    ErrorQueueScope();
    ~ErrorQueueScope();
    ErrorQueueScope(const ErrorQueueScope &) = delete;
    ErrorQueueScope &operator=(const ErrorQueueScope &) = delete;
};

// "context: reason; reason" from the errors queued since the last clear (oldest first),
// then clears the queue. Without queued errors the context stands alone.
QString take_openssl_error(const QString &context);

}  // namespace cipherdesk::crypto
