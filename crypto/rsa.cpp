// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/rsa.h"

#include "ciphers/text.h"
#include "crypto/rsa_key.h"
#include "crypto/text_forms.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

namespace cipherdesk::crypto {

namespace {

// The pass-phrase callback of every key read: it supplies none, so an encrypted key
// fails at once instead of waiting for someone to type at a terminal.
int refuse_pass_phrase(char *, size_t, size_t *, const OSSL_PARAM *, void *)
{
    // Zero reports that no pass phrase was obtained, and the decoder then fails on the encrypted
    // key.
    return 0;
}

// `selection` says which parts of the key are written and `structure` in which layout. The error
// text is read from OpenSSL's queue, so the caller must hold an ErrorQueueScope.
Result<QString> encode_key(EVP_PKEY *key, int selection, const char *structure, const QString &what)
{
    const EncoderCtx ctx(OSSL_ENCODER_CTX_new_for_pkey(key, selection, "PEM", structure, nullptr));
    // The encoder writes into a BIO on OpenSSL's secure allocator, which wipes the
    // buffer when it is freed (and each buffer it outgrows). That covers OpenSSL's copy
    // only: the PEM text returned is an ordinary QString, since the window shows it in
    // a text box, and Qt neither locks nor wipes its strings.
    const Bio bio(BIO_new(BIO_s_secmem()));
    // OpenSSL can return a context that holds no encoder for the key and structure asked for, so a
    // non-null context is not enough. The null test comes first because the count needs a context.
    if (!ctx || OSSL_ENCODER_CTX_get_num_encoders(ctx.get()) == 0 || !bio ||
        OSSL_ENCODER_to_bio(ctx.get(), bio.get()) != 1)
        return Error{take_openssl_error(QStringLiteral("cannot write the ") + what)};
    // `data` points into the BIO's own buffer and is not to be freed; the text must be copied out
    // before `bio` goes out of scope. PEM is ASCII, so Latin-1 reads it unchanged.
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, static_cast<int>(size));
}

// Reads any type of key first and checks for RSA afterwards, so that a key of another type gets an
// error naming that type. Like encode_key, it relies on the caller's ErrorQueueScope.
Result<RsaKey> decode_key(const QByteArray &pem, int selection, const QString &what)
{
    EVP_PKEY *raw = nullptr;
    // The context keeps the address of `raw` and fills it during the decoding below, so `raw` must
    // outlive that call.
    const DecoderCtx ctx(
        OSSL_DECODER_CTX_new_for_pkey(&raw, "PEM", nullptr, nullptr, selection, nullptr, nullptr));
    if (!ctx || OSSL_DECODER_CTX_set_passphrase_cb(ctx.get(), refuse_pass_phrase, nullptr) != 1)
        return Error{take_openssl_error(QStringLiteral("cannot read a PEM ") + what)};
    // The decoder moves `data` forward and lowers `length` as it reads, so both are local
    // variables; the bytes of `pem` stay as they are.
    const auto *data = reinterpret_cast<const unsigned char *>(pem.constData());
    size_t length = static_cast<size_t>(pem.size());
    const bool decoded = OSSL_DECODER_from_data(ctx.get(), &data, &length) == 1;
    // Ownership is taken before the result is looked at, so each return below frees whatever key
    // was made.
    Pkey key(raw);
    if (!decoded || !key)
        return Error{take_openssl_error(QStringLiteral("the text is not a PEM ") + what +
                                        QStringLiteral(" readable without a pass phrase"))};
    // OpenSSL counts RSA-PSS as a type of its own, so a key restricted to PSS signatures is
    // refused here too.
    if (!EVP_PKEY_is_a(key.get(), "RSA")) {
        const char *type = EVP_PKEY_get0_type_name(key.get());
        return Error{QStringLiteral("the key is not an RSA key but %1")
                         .arg(type ? QString::fromUtf8(type) : QStringLiteral("of another type"))};
    }
    return RsaKey(std::make_unique<RsaKey::Handle>(std::move(key)));
}

// Sets up an OAEP context: SHA-256 for the hash and for MGF1, the empty label.
Result<PkeyCtx> oaep_context(EVP_PKEY *key, bool encrypt)
{
    // The parameters hold pointers to these arrays, not copies, so the arrays must live until the
    // init call has read them. They are not const because the constructor functions take char *; a
    // size of 0 makes OpenSSL measure the string itself.
    char pad_mode[] = OSSL_PKEY_RSA_PAD_MODE_OAEP;
    char digest[] = "SHA256";
    char mgf1_digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_ASYM_CIPHER_PARAM_PAD_MODE, pad_mode, 0),
        OSSL_PARAM_construct_utf8_string(OSSL_ASYM_CIPHER_PARAM_OAEP_DIGEST, digest, 0),
        OSSL_PARAM_construct_utf8_string(OSSL_ASYM_CIPHER_PARAM_MGF1_DIGEST, mgf1_digest, 0),
        OSSL_PARAM_construct_end(),
    };
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    // Only 1 is success: OpenSSL's init functions can also give 0 or a negative value, which a
    // plain truth test would take for success.
    const bool ready = ctx && (encrypt ? EVP_PKEY_encrypt_init_ex(ctx.get(), params)
                                       : EVP_PKEY_decrypt_init_ex(ctx.get(), params)) == 1;
    if (!ready)
        return Error{take_openssl_error(QStringLiteral("cannot set up RSA-OAEP"))};
    return ctx;
}

// Opens its own ErrorQueueScope, which clears the queue on entry, so a caller must have read any
// earlier error before calling. With `with_prime_sizes` the key must hold its private part; a
// public key has no primes to read and gives an error.
Result<steps::RsaKeyFacts> key_facts(EVP_PKEY *key, bool with_prime_sizes)
{
    const ErrorQueueScope scope;
    steps::RsaKeyFacts facts;
    facts.modulus_bits = EVP_PKEY_get_bits(key);
    facts.modulus_bytes = EVP_PKEY_get_size(key);
    BIGNUM *raw = nullptr;
    // With a null pointer passed in, OpenSSL allocates the number, and the caller must free it.
    if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &raw) != 1)
        return Error{take_openssl_error(QStringLiteral("cannot read the public exponent"))};
    const Bignum exponent(raw);
    // Decimal text has no upper limit, so an exponent too large for an integer type is still shown
    // in full. The string is OpenSSL's allocation and must go back through OPENSSL_free.
    char *decimal = BN_bn2dec(exponent.get());
    if (!decimal)
        return Error{take_openssl_error(QStringLiteral("cannot write the public exponent"))};
    facts.public_exponent = QString::fromLatin1(decimal);
    OPENSSL_free(decimal);
    if (with_prime_sizes) {
        // Only the sizes leave this block; the primes are wiped when freed.
        const char *names[] = {OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2};
        int *sizes[] = {&facts.prime1_bits, &facts.prime2_bits};
        for (int k = 0; k < 2; ++k) {
            BIGNUM *prime_raw = nullptr;
            if (EVP_PKEY_get_bn_param(key, names[k], &prime_raw) != 1)
                return Error{take_openssl_error(QStringLiteral("cannot read the prime sizes"))};
            const Bignum prime(prime_raw);
            *sizes[k] = BN_num_bits(prime.get());
        }
    }
    return facts;
}

}  // namespace

RsaKey::RsaKey(std::unique_ptr<Handle> handle) : handle_(std::move(handle))
{
}

// Defaulted here, where Handle is a complete type, as deleting it through unique_ptr requires. A
// moved-from key has a null handle and may only be assigned to or destroyed.
RsaKey::RsaKey(RsaKey &&) noexcept = default;
RsaKey &RsaKey::operator=(RsaKey &&) noexcept = default;
RsaKey::~RsaKey() = default;

int RsaKey::modulus_bytes() const
{
    // Dereferences the handle, so the key must not have been moved from. A 2048-bit key gives 256.
    return EVP_PKEY_get_size(handle_->get());
}

// Generates the key, then writes both PEM texts and reads the facts from that one key object. The
// first step that fails ends the work with its error, so a caller never gets half a pair.
Result<RsaKeyPairPem> generate_rsa_key_pair(int bits)
{
    const ErrorQueueScope scope;
    // A negative count converted directly would wrap to an enormous size; it becomes 0 instead,
    // and OpenSSL judges the size.
    size_t modulus_bits = bits > 0 ? static_cast<size_t>(bits) : 0;
    unsigned exponent = kRsaPublicExponent;
    // These entries point at the two local variables above, which must stay alive until the
    // parameters are set.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_size_t(OSSL_PKEY_PARAM_RSA_BITS, &modulus_bits),
        OSSL_PARAM_construct_uint(OSSL_PKEY_PARAM_RSA_E, &exponent),
        OSSL_PARAM_construct_end(),
    };
    const PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *raw = nullptr;
    // The order matters: parameters can be set only after keygen_init and must be set before
    // generation. If a step fails, the rest are skipped and `raw` stays null, which Pkey accepts.
    const bool generated = ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 &&
                           EVP_PKEY_CTX_set_params(ctx.get(), params) == 1 &&
                           EVP_PKEY_generate(ctx.get(), &raw) == 1;
    const Pkey key(raw);
    if (!generated || !key)
        return Error{
            take_openssl_error(QStringLiteral("cannot generate a %1-bit RSA key").arg(bits))};
    Result<QString> private_pem =
        encode_key(key.get(), EVP_PKEY_KEYPAIR, "type-specific", QStringLiteral("private key"));
    if (!private_pem)
        return private_pem.error();
    Result<QString> public_pem = encode_key(key.get(), EVP_PKEY_PUBLIC_KEY, "SubjectPublicKeyInfo",
                                            QStringLiteral("public key"));
    if (!public_pem)
        return public_pem.error();
    Result<steps::RsaKeyFacts> facts = key_facts(key.get(), true);
    if (!facts)
        return facts.error();
    return RsaKeyPairPem{std::move(private_pem).value(), std::move(public_pem).value(),
                         std::move(facts).value()};
}

Result<RsaKey> read_private_key_pem(const QByteArray &pem)
{
    // The scope belongs here because decode_key does not clear the queue itself; the error text is
    // complete before the scope ends.
    const ErrorQueueScope scope;
    return decode_key(pem, EVP_PKEY_KEYPAIR, QStringLiteral("private key"));
}

Result<RsaKey> read_public_key_pem(const QByteArray &pem)
{
    const ErrorQueueScope scope;
    return decode_key(pem, EVP_PKEY_PUBLIC_KEY, QStringLiteral("public key"));
}

Result<QByteArray> rsa_oaep_encrypt(const RsaKey &key, const QByteArray &plaintext)
{
    EVP_PKEY *const public_key = openssl_key(key);
    const ErrorQueueScope scope;
    Result<PkeyCtx> ctx = oaep_context(public_key, true);
    if (!ctx)
        return ctx.error();
    const auto *in = reinterpret_cast<const unsigned char *>(plaintext.constData());
    const size_t in_length = static_cast<size_t>(plaintext.size());
    size_t out_length = 0;
    // Without an output buffer this call only asks how much room the result needs. A message that
    // is too long is therefore refused by the second call, whose error states the limit.
    if (EVP_PKEY_encrypt(ctx.value().get(), nullptr, &out_length, in, in_length) != 1)
        return Error{take_openssl_error(QStringLiteral("RSA encryption failed"))};
    QByteArray out(static_cast<int>(out_length), Qt::Uninitialized);
    // OAEP with SHA-256 takes two hashes and two bytes from the modulus length: a 2048-bit key
    // leaves 256 - 64 - 2 = 190 bytes for the message.
    if (EVP_PKEY_encrypt(ctx.value().get(), reinterpret_cast<unsigned char *>(out.data()),
                         &out_length, in, in_length) != 1)
        return Error{take_openssl_error(
            QStringLiteral("RSA encryption of %1 bytes failed (a %2-bit key takes at most %3)")
                .arg(plaintext.size())
                .arg(EVP_PKEY_get_bits(public_key))
                .arg(steps::RsaOaep{}.max_message_bytes(EVP_PKEY_get_size(public_key))))};
    out.truncate(static_cast<int>(out_length));
    return out;
}

Result<QByteArray> rsa_oaep_decrypt(const RsaKey &key, const QByteArray &ciphertext)
{
    EVP_PKEY *const private_key = openssl_key(key);
    const ErrorQueueScope scope;
    const int modulus_bytes = EVP_PKEY_get_size(private_key);
    // An RSA ciphertext is as long as the modulus, leading zero bytes included, so 256 bytes for a
    // 2048-bit key. Checking this first gives an error with both lengths instead of a general
    // failure.
    if (ciphertext.size() != modulus_bytes)
        return Error{QStringLiteral("the ciphertext is %1 bytes long, but this key's "
                                    "ciphertexts are %2 bytes long")
                         .arg(ciphertext.size())
                         .arg(modulus_bytes)};
    Result<PkeyCtx> ctx = oaep_context(private_key, false);
    if (!ctx)
        return ctx.error();
    const auto *in = reinterpret_cast<const unsigned char *>(ciphertext.constData());
    const size_t in_length = static_cast<size_t>(ciphertext.size());
    size_t out_length = 0;
    // This size is only an upper bound, since the message's length is not known until the padding
    // has been removed.
    if (EVP_PKEY_decrypt(ctx.value().get(), nullptr, &out_length, in, in_length) != 1)
        return Error{take_openssl_error(QStringLiteral("RSA decryption failed"))};
    QByteArray out(static_cast<int>(out_length), Qt::Uninitialized);
    if (EVP_PKEY_decrypt(ctx.value().get(), reinterpret_cast<unsigned char *>(out.data()),
                         &out_length, in, in_length) != 1)
        return Error{take_openssl_error(
            QStringLiteral("RSA decryption failed (wrong key, or not an RSA-OAEP ciphertext)"))};
    // The second call has set `out_length` to the real length. Without the cut, the result would
    // end in uninitialised bytes; an empty message gives an empty array.
    out.truncate(static_cast<int>(out_length));
    return out;
}

Result<steps::RsaKeyFacts> rsa_key_facts(const RsaKey &key, bool with_prime_sizes)
{
    // No ErrorQueueScope is needed here, as key_facts opens one.
    return key_facts(openssl_key(key), with_prime_sizes);
}

}  // namespace cipherdesk::crypto
