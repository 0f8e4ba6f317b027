// SPDX-License-Identifier: GPL-3.0-or-later
// Interoperability with an independent implementation: the openssl command-line tool
// decrypts what we encrypt and we decrypt what it encrypts, for AES-CBC and RSA-OAEP, and
// it accepts our PEM files in the forms they claim to be.

#include "actions/aes_actions.h"
#include "actions/rsa_actions.h"
#include "crypto/aes.h"
#include "crypto/rsa.h"
#include "process_support.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cipherdesk::crypto;
using namespace cipherdesk::actions;
using cipherdesk::testing::ProcessResult;
using cipherdesk::testing::run_program;

namespace {

const QString kPlaintext =
    QStringLiteral("Several blocks of text,\nwith line breaks, \u00FCml\u00E4uts, \u6F22\u5B57 and "
                   "\U0001F510, to check interoperability.");
const QString kIvText = QStringLiteral("f0e1d2c3b4a5968778695a4b3c2d1e0f");
const char *const kOaep[] = {"-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha256",
                             "-pkeyopt", "rsa_mgf1_md:sha256"};

QStringList oaep_options()
{
    QStringList options;
    for (const char *option : kOaep)
        options << QString::fromLatin1(option);
    return options;
}

class Interop : public ::testing::Test {
protected:
    void SetUp() override
    {
        openssl_ = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        ASSERT_FALSE(openssl_.isEmpty()) << "the openssl tool (package openssl) is needed";
        ASSERT_TRUE(dir_.isValid());
    }

    ProcessResult openssl(const QStringList &args, const QByteArray &input = QByteArray())
    {
        return run_program(openssl_, args, input);
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    QString openssl_;
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(Interop, AesCbcBothWaysForEachKeySize)
{
    const std::pair<int, const char *> sizes[] = {
        {16, "-aes-128-cbc"}, {24, "-aes-192-cbc"}, {32, "-aes-256-cbc"}};
    for (const auto &[length, cipher] : sizes) {
        // A key text with a two-byte character: the key is its UTF-8 bytes.
        const QString key_text = QStringLiteral("\u00E9") + QString(length - 2, QLatin1Char('k'));
        const QString key_hex = QString::fromLatin1(key_text.toUtf8().toHex());
        ASSERT_EQ(key_text.toUtf8().size(), length);
        for (const QString &plaintext : {kPlaintext, QString(), QString(16, QLatin1Char('x'))}) {
            const auto ours = encrypt_aes_text(plaintext, key_text, kIvText);
            ASSERT_TRUE(ours.ok());
            const auto theirs_decrypt =
                openssl({"enc", "-d", cipher, "-K", key_hex, "-iv", kIvText, "-base64", "-A"},
                        ours.value().toLatin1());
            ASSERT_EQ(theirs_decrypt.status, 0) << theirs_decrypt.err.toStdString();
            EXPECT_EQ(theirs_decrypt.out, plaintext.toUtf8()) << cipher;

            const auto theirs =
                openssl({"enc", cipher, "-K", key_hex, "-iv", kIvText, "-base64", "-A"},
                        plaintext.toUtf8());
            ASSERT_EQ(theirs.status, 0) << theirs.err.toStdString();
            // Their Base64 comes with a final newline, which our lenient reader skips.
            EXPECT_EQ(QString::fromLatin1(theirs.out).trimmed(), ours.value());
            const auto back = decrypt_aes_text(QString::fromLatin1(theirs.out), key_text, kIvText);
            ASSERT_TRUE(back.ok()) << back.error().text.toStdString();
            EXPECT_EQ(back.value(), plaintext);
        }
    }
}

TEST_F(Interop, OurPemFilesAreWhatTheyClaim)
{
    const auto pair = generate_rsa_key_pair();
    ASSERT_TRUE(pair.ok());
    const QString private_path = write("private.pem", pair.value().private_pem.toLatin1());
    const QString public_path = write("public.pem", pair.value().public_pem.toLatin1());

    const auto check = openssl({"rsa", "-check", "-noout", "-in", private_path});
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("RSA key ok")) << check.out.toStdString();
    const auto text = openssl({"pkey", "-text", "-noout", "-in", private_path});
    EXPECT_TRUE(text.out.contains("2048 bit")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("publicExponent: 65537")) << text.out.toStdString();
    const auto pub = openssl({"pkey", "-pubin", "-noout", "-in", public_path});
    EXPECT_EQ(pub.status, 0) << pub.err.toStdString();

    // PKCS#1 holds no algorithm identifier, SubjectPublicKeyInfo does.
    const auto private_der = openssl({"asn1parse", "-in", private_path});
    ASSERT_EQ(private_der.status, 0);
    EXPECT_FALSE(private_der.out.contains("rsaEncryption"));
    EXPECT_EQ(private_der.out.count("prim: INTEGER"), 9) << "version, n, e, d, p, q, dp, dq, qi";
    const auto public_der = openssl({"asn1parse", "-in", public_path});
    ASSERT_EQ(public_der.status, 0);
    EXPECT_TRUE(public_der.out.contains("rsaEncryption"));
    EXPECT_TRUE(public_der.out.contains("BIT STRING"));
    // The public key that openssl derives from our private key is our public key.
    const auto derived = openssl({"pkey", "-pubout", "-in", private_path});
    EXPECT_EQ(derived.out, pair.value().public_pem.toLatin1());
}

TEST_F(Interop, RsaOaepSha256BothWays)
{
    const auto pair = generate_rsa_key_pair();
    ASSERT_TRUE(pair.ok());
    const QString private_path = write("private.pem", pair.value().private_pem.toLatin1());
    const QString public_path = write("public.pem", pair.value().public_pem.toLatin1());

    const auto ours = encrypt_rsa_text(kPlaintext, pair.value().public_pem);
    ASSERT_TRUE(ours.ok());
    const auto theirs_decrypt =
        openssl(QStringList{"pkeyutl", "-decrypt", "-inkey", private_path} + oaep_options(),
                QByteArray::fromHex(ours.value().toLatin1()));
    ASSERT_EQ(theirs_decrypt.status, 0) << theirs_decrypt.err.toStdString();
    EXPECT_EQ(theirs_decrypt.out, kPlaintext.toUtf8());

    const auto theirs = openssl(
        QStringList{"pkeyutl", "-encrypt", "-pubin", "-inkey", public_path} + oaep_options(),
        kPlaintext.toUtf8());
    ASSERT_EQ(theirs.status, 0) << theirs.err.toStdString();
    const auto back =
        decrypt_rsa_text(QString::fromLatin1(theirs.out.toHex()), pair.value().private_pem);
    ASSERT_TRUE(back.ok()) << back.error().text.toStdString();
    EXPECT_EQ(back.value(), kPlaintext);

    // OAEP with its default SHA-1 is another scheme, and is refused.
    const auto sha1 = openssl({"pkeyutl", "-encrypt", "-pubin", "-inkey", public_path, "-pkeyopt",
                               "rsa_padding_mode:oaep"},
                              "hello");
    ASSERT_EQ(sha1.status, 0);
    const auto refused =
        decrypt_rsa_text(QString::fromLatin1(sha1.out.toHex()), pair.value().private_pem);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().text.startsWith(QStringLiteral("ERROR: ")));
}

TEST_F(Interop, ReadsTheirKeysAndRefusesWhatItCannotUse)
{
    const QString pkcs8_path = dir_.filePath("pkcs8.pem");
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                       pkcs8_path})
                  .status,
              0);
    const QString public_path = dir_.filePath("public.pem");
    ASSERT_EQ(openssl({"pkey", "-in", pkcs8_path, "-pubout", "-out", public_path}).status, 0);
    const auto pub = read_public_key_pem([&] {
        QFile f(public_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    ASSERT_TRUE(pub.ok());
    const auto ciphertext = rsa_oaep_encrypt(pub.value(), "to their key");
    ASSERT_TRUE(ciphertext.ok());
    const QString hex = QString::fromLatin1(ciphertext.value().toHex());

    // Their PKCS#8 key and its traditional form both decrypt.
    const auto pkcs8 = openssl({"pkey", "-in", pkcs8_path});
    const auto traditional = openssl({"pkey", "-in", pkcs8_path, "-traditional"});
    ASSERT_TRUE(pkcs8.out.startsWith("-----BEGIN PRIVATE KEY-----"));
    ASSERT_TRUE(traditional.out.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
    for (const QByteArray &pem : {pkcs8.out, traditional.out}) {
        const auto plain = decrypt_rsa_text(hex, QString::fromLatin1(pem));
        ASSERT_TRUE(plain.ok()) << plain.error().text.toStdString();
        EXPECT_EQ(plain.value(), QStringLiteral("to their key"));
    }

    // Encrypted keys (both forms) fail without asking for the pass phrase; DSA and EC
    // keys are not RSA.
    const QString dsa_params = dir_.filePath("dsa.params");
    ASSERT_EQ(openssl({"genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt",
                       "dsa_paramgen_bits:1024", "-out", dsa_params})
                  .status,
              0);
    const std::pair<const char *, ProcessResult> refused[] = {
        {"encrypted PKCS#8",
         openssl({"pkey", "-in", pkcs8_path, "-aes256", "-passout", "pass:pw"})},
        {"encrypted PKCS#1",
         openssl({"pkey", "-in", pkcs8_path, "-traditional", "-aes256", "-passout", "pass:pw"})},
        {"DSA", openssl({"genpkey", "-paramfile", dsa_params})},
        {"EC", openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"})},
        {"EC traditional", openssl({"ecparam", "-name", "prime256v1", "-genkey", "-noout"})},
        {"public key", openssl({"pkey", "-in", pkcs8_path, "-pubout"})},
    };
    for (const auto &[what, made] : refused) {
        ASSERT_EQ(made.status, 0) << what << made.err.toStdString();
        ASSERT_TRUE(made.out.startsWith("-----BEGIN")) << what;
        const auto plain = decrypt_rsa_text(hex, QString::fromLatin1(made.out));
        ASSERT_FALSE(plain.ok()) << what;
        EXPECT_TRUE(plain.error().text.startsWith(QStringLiteral("ERROR: "))) << what;
    }
}
