// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The OpenSSL object inside an RsaKey, for crypto/ itself and for the tests that check it
// against OpenSSL's own functions. Nothing above crypto/ includes this header.

#include "crypto/ossl.h"
#include "crypto/rsa.h"

namespace cipherdesk::crypto {

class RsaKey::Handle {
public:
    explicit Handle(Pkey key) : key_(std::move(key)) {}
    EVP_PKEY *get() const { return key_.get(); }

private:
    Pkey key_;
};

// The key's OpenSSL object, owned by the key.
inline EVP_PKEY *openssl_key(const RsaKey &key)
{
    return key.handle().get();
}

}  // namespace cipherdesk::crypto
