// SPDX-License-Identifier: GPL-3.0-or-later
// RSA key pairs as PEM text, reading keys back (and refusing what is not a usable RSA
// private key), and RSA-OAEP with SHA-256.

#include "actions/rsa_actions.h"
#include "crypto/rsa.h"
#include "crypto/rsa_key.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/err.h>

using namespace cipherdesk::crypto;
using namespace cipherdesk::actions;

namespace {

// One pair for the whole file: generation is the slow part.
class Rsa : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto generated = generate_rsa_key_pair();
        ASSERT_TRUE(generated.ok()) << generated.error().description.toStdString();
        pair_ = new RsaKeyPairPem(std::move(generated).value());
    }
    static void TearDownTestSuite()
    {
        delete pair_;
        pair_ = nullptr;
    }
    static const RsaKeyPairPem &pair() { return *pair_; }

    // A key that fails to read stops the test (value() throws).
    static RsaKey private_key()
    {
        return read_private_key_pem(pair().private_pem.toLatin1()).value();
    }
    static RsaKey public_key() { return read_public_key_pem(pair().public_pem.toLatin1()).value(); }

private:
    static inline RsaKeyPairPem *pair_ = nullptr;
};

// Writes a key as PEM in the given structure, encrypted under `pass` when one is given.
QByteArray pem_of(EVP_PKEY *key, int selection, const char *structure, const char *pass = nullptr)
{
    const EncoderCtx ctx(OSSL_ENCODER_CTX_new_for_pkey(key, selection, "PEM", structure, nullptr));
    if (pass) {
        OSSL_ENCODER_CTX_set_cipher(ctx.get(), "AES-256-CBC", nullptr);
        OSSL_ENCODER_CTX_set_passphrase(ctx.get(), reinterpret_cast<const unsigned char *>(pass),
                                        strlen(pass));
    }
    const Bio bio(BIO_new(BIO_s_mem()));
    if (!ctx || !bio || OSSL_ENCODER_to_bio(ctx.get(), bio.get()) != 1)
        return QByteArray();
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<int>(length));
}

}  // namespace

TEST_F(Rsa, WritesPkcs1PrivateAndSpkiPublicPem)
{
    EXPECT_TRUE(pair().private_pem.startsWith(QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n")));
    EXPECT_TRUE(pair().private_pem.endsWith(QStringLiteral("-----END RSA PRIVATE KEY-----\n")));
    EXPECT_FALSE(pair().private_pem.contains(QStringLiteral("ENCRYPTED")));
    EXPECT_TRUE(pair().public_pem.startsWith(QStringLiteral("-----BEGIN PUBLIC KEY-----\n")));
    EXPECT_TRUE(pair().public_pem.endsWith(QStringLiteral("-----END PUBLIC KEY-----\n")));

    const RsaKey key = private_key();
    EXPECT_EQ(EVP_PKEY_get_bits(openssl_key(key)), 2048);
    BIGNUM *raw = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(openssl_key(key), OSSL_PKEY_PARAM_RSA_E, &raw), 1);
    const Bignum e(raw);
    EXPECT_EQ(BN_get_word(e.get()), 65537UL);
    // The public key is the private key's own.
    EXPECT_EQ(EVP_PKEY_eq(openssl_key(key), openssl_key(public_key())), 1);
    // The facts handed back with the PEM are the key's: two primes of 1024 bits each.
    const cipherdesk::steps::RsaKeyFacts &facts = pair().facts;
    EXPECT_EQ(facts.modulus_bits, 2048);
    EXPECT_EQ(facts.modulus_bytes, 256);
    EXPECT_EQ(facts.public_exponent, QStringLiteral("65537"));
    EXPECT_EQ(facts.prime1_bits, 1024);
    EXPECT_EQ(facts.prime2_bits, 1024);
}

TEST_F(Rsa, EachGenerationMakesANewPair)
{
    const auto other = generate_rsa_key_pair();
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other.value().private_pem, pair().private_pem);
    EXPECT_NE(other.value().public_pem, pair().public_pem);
}

TEST_F(Rsa, OaepRoundTripsWithFreshPaddingEachTime)
{
    const RsaKey pub = public_key();
    const RsaKey priv = private_key();
    const QByteArray message("attack at dawn \xE2\x9C\x93");
    const auto first = rsa_oaep_encrypt(pub, message);
    const auto second = rsa_oaep_encrypt(pub, message);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value().size(), 256);
    EXPECT_NE(first.value(), second.value());
    for (const QByteArray &ciphertext : {first.value(), second.value()}) {
        const auto plain = rsa_oaep_decrypt(priv, ciphertext);
        ASSERT_TRUE(plain.ok());
        EXPECT_EQ(plain.value(), message);
    }
}

TEST_F(Rsa, TakesAtMost190Bytes)
{
    const RsaKey pub = public_key();
    const RsaKey priv = private_key();
    const auto at_limit = rsa_oaep_encrypt(pub, QByteArray(190, 'x'));
    ASSERT_TRUE(at_limit.ok());
    EXPECT_EQ(rsa_oaep_decrypt(priv, at_limit.value()).value(), QByteArray(190, 'x'));
    const auto over = rsa_oaep_encrypt(pub, QByteArray(191, 'x'));
    ASSERT_FALSE(over.ok());
    EXPECT_FALSE(over.error().description.isEmpty());
    EXPECT_EQ(ERR_peek_error(), 0UL) << "the error queue is left clean";
    const auto empty = rsa_oaep_encrypt(pub, QByteArray());
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(rsa_oaep_decrypt(priv, empty.value()).value(), QByteArray());
}

TEST_F(Rsa, DecryptionRefusesWrongLengthsAndTamperedCiphertexts)
{
    const RsaKey pub = public_key();
    const RsaKey priv = private_key();
    const auto ciphertext = rsa_oaep_encrypt(pub, QByteArray("secret"));
    ASSERT_TRUE(ciphertext.ok());
    QByteArray tampered = ciphertext.value();
    tampered[100] = static_cast<char>(tampered[100] ^ 1);
    const QByteArray cases[] = {
        QByteArray(), ciphertext.value().left(255), ciphertext.value() + '\0',
        tampered,     QByteArray(256, '\xFF'),  // above the modulus
    };
    for (const QByteArray &bad : cases) {
        const auto plain = rsa_oaep_decrypt(priv, bad);
        ASSERT_FALSE(plain.ok()) << bad.size();
        EXPECT_FALSE(plain.error().description.isEmpty());
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

TEST_F(Rsa, ReadsPkcs8PrivateKeysToo)
{
    const RsaKey key = private_key();
    const QByteArray pkcs8 = pem_of(openssl_key(key), EVP_PKEY_KEYPAIR, "PrivateKeyInfo");
    ASSERT_TRUE(pkcs8.startsWith("-----BEGIN PRIVATE KEY-----"));
    const auto read = read_private_key_pem(pkcs8);
    ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
    EXPECT_EQ(EVP_PKEY_eq(openssl_key(read.value()), openssl_key(key)), 1);
}

TEST_F(Rsa, RefusesWhatIsNotAnUnencryptedRsaPrivateKey)
{
    const RsaKey key = private_key();
    const Pkey ec(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const Pkey ed(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    ASSERT_TRUE(ec && ed);
    const QByteArray good = pair().private_pem.toLatin1();
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"not PEM", QByteArray("hello")},
        {"the public key", pair().public_pem.toLatin1()},
        {"truncated", good.left(good.size() / 2)},
        {"without its end line", good.left(good.indexOf("-----END"))},
        {"a damaged body", QByteArray(good).replace(100, 4, "!!!!")},
        {"PKCS#1 encrypted", pem_of(openssl_key(key), EVP_PKEY_KEYPAIR, "type-specific", "pass")},
        {"PKCS#8 encrypted", pem_of(openssl_key(key), EVP_PKEY_KEYPAIR, "PrivateKeyInfo", "pass")},
        {"an EC key", pem_of(ec.get(), EVP_PKEY_KEYPAIR, "PrivateKeyInfo")},
        {"an Ed25519 key", pem_of(ed.get(), EVP_PKEY_KEYPAIR, "PrivateKeyInfo")},
        {"NUL bytes", QByteArray(64, '\0')},
    };
    for (const auto &[what, pem] : cases) {
        const auto read = read_private_key_pem(pem);
        ASSERT_FALSE(read.ok()) << what;
        EXPECT_FALSE(read.error().description.isEmpty()) << what;
        EXPECT_EQ(ERR_peek_error(), 0UL) << what;
    }
    // The encrypted forms really are what they claim, so the refusals above are for the
    // pass phrase that is never asked for.
    EXPECT_TRUE(cases[6].second.contains("ENCRYPTED"));
    EXPECT_TRUE(cases[7].second.startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
    const auto ec_read = read_private_key_pem(cases[8].second);
    EXPECT_TRUE(ec_read.error().description.contains(QStringLiteral("not an RSA key")));
}

TEST_F(Rsa, TextOperationsReportInOrder)
{
    const QString please_generate =
        QStringLiteral("Please enter a plaintext and generate RSA keys first.");
    EXPECT_EQ(encrypt_rsa_text(QStringLiteral("x"), std::nullopt).error().text, please_generate);
    EXPECT_EQ(encrypt_rsa_text(QString(), pair().public_pem).error().text, please_generate);

    const auto hex = encrypt_rsa_text(QStringLiteral(" "), pair().public_pem);
    ASSERT_TRUE(hex.ok());
    EXPECT_EQ(hex.value().size(), 512);
    EXPECT_EQ(decrypt_rsa_text(hex.value(), pair().private_pem).value(), QStringLiteral(" "));

    EXPECT_EQ(decrypt_rsa_text(QString(), QString()).error().text,
              QStringLiteral("Please enter a ciphertext."));
    EXPECT_EQ(decrypt_rsa_text(hex.value(), QString()).error().text,
              QStringLiteral("Please generate RSA keys first."));
    // The hexadecimal text is read before the key: a bad key is not mentioned.
    const auto bad_hex = decrypt_rsa_text(QStringLiteral("RSA Encrypted Text: ") + hex.value(),
                                          QStringLiteral("not a key"));
    ASSERT_FALSE(bad_hex.ok());
    EXPECT_TRUE(bad_hex.error().text.startsWith(QStringLiteral("ERROR: hexadecimal")));
    const auto bad_key = decrypt_rsa_text(hex.value(), QStringLiteral("not a key"));
    ASSERT_FALSE(bad_key.ok());
    EXPECT_TRUE(bad_key.error().text.startsWith(QStringLiteral("ERROR: ")));
    EXPECT_FALSE(bad_key.error().text.startsWith(QStringLiteral("ERROR: hexadecimal")));
}

TEST_F(Rsa, DecryptedBytesMustBeUtf8)
{
    const RsaKey pub = public_key();
    const auto ciphertext = rsa_oaep_encrypt(pub, QByteArray("ok \xC3"));
    ASSERT_TRUE(ciphertext.ok());
    const auto outcome =
        decrypt_rsa_text(QString::fromLatin1(ciphertext.value().toHex()), pair().private_pem);
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().text.startsWith(QStringLiteral("ERROR: ")));
    EXPECT_TRUE(outcome.error().text.contains(QStringLiteral("UTF-8")));
}

TEST_F(Rsa, LargeAndOddBoxesAreErrorsNotCrashes)
{
    const QString ten_megabytes_of_hex = QString(10 * 1024 * 1024, QLatin1Char('a'));
    const QString nul_key = QString(100, QChar(0));
    const std::pair<QString, QString> cases[] = {
        {ten_megabytes_of_hex, pair().private_pem},
        {QStringLiteral("00"), pair().private_pem.repeated(5000)},  // many keys in one box
        {QStringLiteral("00"), nul_key},
        {QString(QChar(0)), pair().private_pem},
    };
    for (const auto &[ciphertext, key] : cases) {
        const auto outcome = decrypt_rsa_text(ciphertext, key);
        ASSERT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.error().text.startsWith(QStringLiteral("ERROR: ")));
    }
}

TEST(RsaKeygen, RefusesImpossibleSizes)
{
    for (int bits : {0, -1, 100}) {
        const auto pair = generate_rsa_key_pair(bits);
        ASSERT_FALSE(pair.ok()) << bits;
        EXPECT_FALSE(pair.error().description.isEmpty());
    }
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST(RsaOaep, UsesSha256ForTheHashAndForMgf1)
{
    // A fixed 1024-bit key and two ciphertexts of "Meet at noon" made by the openssl
    // tool: one with OAEP over SHA-256 and MGF1 over SHA-256, one with OAEP's default
    // SHA-1. Only the first may decrypt.
    const QByteArray pem = "-----BEGIN RSA PRIVATE KEY-----\n"
                           "MIICWwIBAAKBgQDiI06b7kKx3jN/WSETrDZ3RHPwa8uTLmU9FqzKrTpiFxlDROoV\n"
                           "5OgceegE6qNFqmNU9M48f0jaGas4DoWShHWQr0QyGzU10LpNBMRSTIlOdmSZmfmk\n"
                           "E2CBkGjry4uHvtaVYYsPLWfQJijl39IPG+5ljWT9Ru3jKZdHobg0Vc2SKQIDAQAB\n"
                           "AoGAf0z66qLE3tZETTNCgI2Yl6lsTvKPxkn+6dXC7dF4pVF1gj3gPPUAiU9DAsmH\n"
                           "oicaBfBNzRamT0jV7xeVr/ZrKzmz4+me2Qy2Fvkk12yES68HdAWP1XInaB+tALHu\n"
                           "YfqRWNDSECPhoxx58M+XtI0X6nU11lz4LHUGRcx1wEC32VECQQD6St9Dw0uGpbNp\n"
                           "mlbhh9iof4HtG5qmrldt2C5aJ9vpz20Hv8XK4cRVwIsmNtIqLUK2OA1sr2zu0oAr\n"
                           "P/FQycd9AkEA50ttqD9m04/Gsasc2PhB98HAetheG6nbUIO0ve0CHKEMO5p4nnF8\n"
                           "aYelsKwen1R19/zqSCdfdFYcSWsGMjUtHQJABbDCFrZP90W5KIN7yjDeeiY7+/oO\n"
                           "sA9yqWqq0x3o4A35Op3fj1dGsXRpNXs1mAPjamUn2Pq8DUn35APWJrIPuQJASLdS\n"
                           "Fl84eLLvCNR/EUeblcT4Oqbjj1breHivzjZBP7byHZsG6OlM7/CRiuXSCs2G+Rwu\n"
                           "m9ilDfI0mnBnVkmZkQJAfYNatrG23Q3fPSpugdW9Fej7It+GG7+hFUTwB1b+jo1F\n"
                           "dfLPiJjKjWXlU2cvcjyDlxkH+fB2UexoEWtn80Gc9Q==\n"
                           "-----END RSA PRIVATE KEY-----\n";
    const QByteArray sha256 =
        QByteArray::fromHex("525f67ccf37619cd29f602427e10162c9a6456e74ef8d095cd9b8ece3a379e4d"
                            "d5948a0b13109ae9d52ba9b62edb132c5850bb0764d40919f1791665aed33cf0"
                            "184437f426168ad80b4b5690932b166efcad97b0e29b66290fda66208529502d"
                            "9e116bec0156978f90a94ad8e2f5840ae9c2ab3c2c320d87aeb94c8f21604316");
    const QByteArray sha1 =
        QByteArray::fromHex("9bce3ba4dc8cade06ca9f9599fe53eeb422f21559317b4d3e3cc3d9f84dd5f53"
                            "4a840673a3829fb79e63e297fe4b9e1724aad60e179c9a0681e9f5b0b1fa92fb"
                            "57f0bf3902f3e5b5df12a796eadeafb1f916ea7af87b98c5d78455603fd48233"
                            "08a8b09baa18015abdde357f969514f2116a651ab7681bbefae929441d824112");
    auto key = read_private_key_pem(pem);
    ASSERT_TRUE(key.ok()) << key.error().description.toStdString();
    const auto plain = rsa_oaep_decrypt(key.value(), sha256);
    ASSERT_TRUE(plain.ok()) << plain.error().description.toStdString();
    EXPECT_EQ(plain.value(), QByteArray("Meet at noon"));
    EXPECT_FALSE(rsa_oaep_decrypt(key.value(), sha1).ok());
}
