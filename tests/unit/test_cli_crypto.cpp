// SPDX-License-Identifier: GPL-3.0-or-later
// The aes and rsa commands: results without the windows' prefixes, the windows' messages
// on standard error, usage errors, key files, and the private key file's permissions.

#include "cli_support.h"
#include "crypto/rsa.h"
#include "process_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using cipherdesk::testing::run_cli;
using cipherdesk::testing::run_program;

namespace {

const QString kKey = QStringLiteral("0123456789abcdef");  // 16 bytes: AES-128
const QString kIv = QStringLiteral("00112233445566778899aabbccddeeff");
const QByteArray kPadding("Error: Unable to decrypt data. Incorrect padding.\n");

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t permissions(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST(CliAes, KeygenMakesAKeyAndIvThatEncryptAndDecrypt)
{
    const auto made = run_cli({"aes", "keygen"});
    ASSERT_EQ(made.status, 0);
    const QList<QByteArray> lines = made.out.split('\n');
    ASSERT_EQ(lines.size(), 3);
    for (const QByteArray &line : {lines[0], lines[1]}) {
        EXPECT_EQ(line.size(), 32);
        EXPECT_EQ(QByteArray::fromHex(line).toHex(), line) << "lower-case hexadecimal";
    }
    EXPECT_NE(lines[0], lines[1]);
    EXPECT_NE(run_cli({"aes", "keygen"}).out, made.out);

    const QString key = QString::fromLatin1(lines[0]);
    const QString iv = QString::fromLatin1(lines[1]);
    const QString text = QStringLiteral("two\nlines \u00E9\U0001F510");
    const auto enc = run_cli({"aes", "encrypt", "--key", key, "--iv", iv, "--text", text});
    ASSERT_EQ(enc.status, 0);
    EXPECT_TRUE(enc.err.isEmpty());
    EXPECT_FALSE(enc.out.contains("AES"));
    const auto dec = run_cli({"aes", "decrypt", "--key", key, "--iv", iv, "-n"}, enc.out);
    ASSERT_EQ(dec.status, 0);
    EXPECT_EQ(dec.out, text.toUtf8());
}

TEST(CliAes, EncryptsEachTextAndStandardInputWhole)
{
    const QStringList base{"aes", "encrypt", "--key", kKey, "--iv", kIv};
    const auto two = run_cli(base + QStringList{"--text", "a", "--text", ""});
    ASSERT_EQ(two.status, 0);
    const QList<QByteArray> lines = two.out.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 24);  // one block
    EXPECT_EQ(lines[1].size(), 24);  // the empty text is one block of padding
    EXPECT_NE(lines[0], lines[1]);
    // Standard input is one text, its final newline included.
    const auto piped = run_cli(base, "a\n");
    ASSERT_EQ(piped.status, 0);
    EXPECT_NE(piped.out, lines[0] + "\n");
    EXPECT_EQ(run_cli({"aes", "decrypt", "--key", kKey, "--iv", kIv, "-n"}, piped.out).out,
              QByteArray("a\n"));
}

TEST(CliAes, FailuresGiveTheWindowsMessages)
{
    struct Case {
        QStringList args;
        QByteArray input;
        QByteArray err;  // exact, or a prefix when it ends without a newline
    };
    const Case cases[] = {
        {{"aes", "encrypt", "--key", "", "--iv", kIv},
         "x",
         "Please enter both a key and an IV for AES encryption.\n"},
        {{"aes", "decrypt", "--key", kKey, "--iv", ""},
         "x",
         "Please enter both a key and an IV for AES decryption.\n"},
        {{"aes", "encrypt", "--key", "short", "--iv", kIv.left(30)},
         "x",
         "ERROR: IV must be exactly 16 bytes long\n"},
        {{"aes", "encrypt", "--key", "short", "--iv", kIv}, "x", "ERROR: "},
        {{"aes", "encrypt", "--key", kKey, "--iv", "0 0"}, "x", "ERROR: "},
        {{"aes", "decrypt", "--key", "short", "--iv", kIv}, "AAAA", kPadding},
        {{"aes", "decrypt", "--key", kKey, "--iv", kIv}, "AAAA", kPadding},
        {{"aes", "decrypt", "--key", kKey, "--iv", kIv}, "", "ERROR: "},
    };
    for (const Case &c : cases) {
        const auto result = run_cli(c.args, c.input);
        EXPECT_EQ(result.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.args.join(' ').toStdString();
        if (c.err.endsWith('\n'))
            EXPECT_EQ(result.err, c.err);
        else
            EXPECT_TRUE(result.err.startsWith(c.err)) << result.err.toStdString();
    }
}

TEST(CliAes, KeyFileBytesAreTheKeyExactly)
{
    QTemporaryDir dir;
    const QString exact = dir.filePath("exact");
    const QString with_newline = dir.filePath("newline");
    ASSERT_TRUE(write_file(exact, kKey.toUtf8()));
    ASSERT_TRUE(write_file(with_newline, kKey.toUtf8() + "\n"));

    const auto from_option =
        run_cli({"aes", "encrypt", "--key", kKey, "--iv", kIv, "--text", "hi"});
    const auto from_file =
        run_cli({"aes", "encrypt", "--key-file", exact, "--iv", kIv, "--text", "hi"});
    ASSERT_EQ(from_file.status, 0);
    EXPECT_EQ(from_file.out, from_option.out);

    // 17 bytes: the newline is a byte of the key, which is then of no AES length. The
    // message tells the length, never the key.
    const auto seventeen =
        run_cli({"aes", "encrypt", "--key-file", with_newline, "--iv", kIv, "--text", "hi"});
    EXPECT_EQ(seventeen.status, 1);
    EXPECT_TRUE(seventeen.err.startsWith("ERROR: ")) << seventeen.err.toStdString();
    EXPECT_TRUE(seventeen.err.contains("17"));
    EXPECT_FALSE(seventeen.err.contains(kKey.toUtf8()));

    const auto missing =
        run_cli({"aes", "decrypt", "--key-file", dir.filePath("none"), "--iv", kIv, "--text", "x"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.startsWith("ERROR: ")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());

    const QString not_utf8 = dir.filePath("latin1");
    ASSERT_TRUE(write_file(not_utf8, QByteArray(16, '\xE9')));
    const auto bad =
        run_cli({"aes", "encrypt", "--key-file", not_utf8, "--iv", kIv, "--text", "x"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_FALSE(bad.err.contains(QByteArray(16, '\xE9')));
}

TEST(CliAes, UsageErrors)
{
    const QStringList cases[] = {
        {"aes"},
        {"aes", "scramble"},
        {"aes", "encrypt", "--iv", kIv},                                    // no key
        {"aes", "encrypt", "--key", kKey, "--key-file", "f", "--iv", kIv},  // two keys
        {"aes", "decrypt", "--key", kKey},                                  // no IV
        {"aes", "keygen", "--key", kKey},
        {"aes", "keygen", "--text", "x"},
        {"aes", "encrypt", "--key", kKey, "--iv", kIv, "--public-key", "f"},
    };
    for (const QStringList &args : cases) {
        const auto result = run_cli(args);
        EXPECT_EQ(result.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith("cipherdesk-cli: ")) << result.err.toStdString();
        EXPECT_TRUE(
            result.err.endsWith("\nTry 'cipherdesk-cli aes --help' for more information.\n"))
            << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 2) << result.err.toStdString();
    }
    for (const QStringList &args :
         {QStringList{"aes", "--help"}, QStringList{"aes", "decrypt", "--help"}}) {
        const auto help = run_cli(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.startsWith("Usage: cipherdesk-cli aes"));
        EXPECT_TRUE(help.out.contains("--key-file"));
    }
}

TEST(CliRsa, KeygenEncryptDecryptWithPrivateFileForTheOwnerOnly)
{
    QTemporaryDir dir;
    const QString private_path = dir.filePath("private.pem");
    const QString public_path = dir.filePath("public.pem");
    // An existing, world-readable file is narrowed before the key is written into it.
    ASSERT_TRUE(write_file(private_path, "old"));
    ASSERT_TRUE(QFile::setPermissions(private_path, QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadOther | QFile::ReadGroup));
    const auto made =
        run_cli({"rsa", "keygen", "--private-out", private_path, "--public-out", public_path});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.isEmpty());
    EXPECT_TRUE(made.err.isEmpty());
    EXPECT_EQ(permissions(private_path), 0600u);
    const QByteArray private_pem = read_file(private_path);
    EXPECT_TRUE(private_pem.startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
    EXPECT_TRUE(read_file(public_path).startsWith("-----BEGIN PUBLIC KEY-----\n"));

    const QString text = QStringLiteral("meet me at \u00E9t\u00E9\nsecond line");
    const auto enc =
        run_cli({"rsa", "encrypt", "--public-key", public_path, "--text", text, "--text", text});
    ASSERT_EQ(enc.status, 0) << enc.err.toStdString();
    const QList<QByteArray> lines = enc.out.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 512);
    EXPECT_NE(lines[0], lines[1]) << "fresh OAEP padding every time";
    for (const QByteArray &line : {lines[0], lines[1]}) {
        const auto dec =
            run_cli({"rsa", "decrypt", "--private-key", private_path, "-n"}, line + "\n");
        ASSERT_EQ(dec.status, 0) << dec.err.toStdString();
        EXPECT_EQ(dec.out, text.toUtf8());
    }

    // Failures say what went wrong without showing the key.
    const QByteArray body = private_pem.mid(40, 60);
    const std::pair<QStringList, QByteArray> failures[] = {
        {{"rsa", "decrypt", "--private-key", private_path, "--text",
          "RSA Encrypted Text: " + lines[0]},
         "ERROR: "},
        {{"rsa", "decrypt", "--private-key", public_path, "--text", lines[0]}, "ERROR: "},
        {{"rsa", "decrypt", "--private-key", private_path, "--text", lines[0].left(510)},
         "ERROR: "},
        {{"rsa", "decrypt", "--private-key", private_path, "--text", ""},
         "Please enter a ciphertext.\n"},
        {{"rsa", "encrypt", "--public-key", public_path, "--text", ""},
         "Please enter a plaintext and generate RSA keys first.\n"},
        {{"rsa", "encrypt", "--public-key", public_path, "--text", QString(191, 'x')}, "ERROR: "},
    };
    for (const auto &[args, err] : failures) {
        const auto result = run_cli(args);
        EXPECT_EQ(result.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith(err)) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(body));
    }
    const auto at_limit =
        run_cli({"rsa", "encrypt", "--public-key", public_path, "--text", QString(190, 'x')});
    EXPECT_EQ(at_limit.status, 0);

    // An empty key file is the window's empty key box.
    const QString empty_path = dir.filePath("empty.pem");
    ASSERT_TRUE(write_file(empty_path, ""));
    EXPECT_EQ(run_cli({"rsa", "decrypt", "--private-key", empty_path, "--text", "00"}).err,
              QByteArray("Please generate RSA keys first.\n"));
}

TEST(CliRsa, UsageErrors)
{
    const QStringList cases[] = {
        {"rsa", "keygen", "--private-out", "a"},
        {"rsa", "keygen", "--private-out", "a", "--public-out", "a"},
        {"rsa", "keygen", "--private-out", "a", "--public-out", "b", "--text", "x"},
        {"rsa", "encrypt", "--text", "x"},
        {"rsa", "encrypt", "--public-key", "a", "--private-key", "b"},
        {"rsa", "decrypt", "--text", "00"},
        {"rsa", "decrypt", "--private-key", "a", "--private-out", "b"},
    };
    for (const QStringList &args : cases) {
        const auto result = run_cli(args);
        EXPECT_EQ(result.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(
            result.err.endsWith("\nTry 'cipherdesk-cli rsa --help' for more information.\n"))
            << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 2) << result.err.toStdString();
    }
    const auto help = run_cli({"rsa", "keygen", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--private-out"));
}

TEST(CliRsa, BuiltToolWritesPrivateKeyForOwnerOnlyAndNeverPrompts)
{
    QTemporaryDir dir;
    const QString private_path = dir.filePath("k.pem");
    const QString public_path = dir.filePath("k.pub");
    const auto made =
        run_program(QStringLiteral(CIPHERDESK_CLI_PATH),
                    {"rsa", "keygen", "--private-out", private_path, "--public-out", public_path});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_EQ(permissions(private_path), 0600u);

    // An encrypted key is refused at once: no pass phrase is asked for, on the terminal
    // or on standard input.
    const QString encrypted_path = dir.filePath("enc.pem");
    ASSERT_TRUE(write_file(encrypted_path,
                           "-----BEGIN RSA PRIVATE KEY-----\n"
                           "Proc-Type: 4,ENCRYPTED\n"
                           "DEK-Info: AES-256-CBC,A08B856C0E1191A26A711E1D333961FD\n\n"
                           "MIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX6Ppy1tPf9Cnzj4p4WGeKLs1Pt8Qu\n"
                           "-----END RSA PRIVATE KEY-----\n"));
    const auto refused = run_program(
        QStringLiteral(CIPHERDESK_CLI_PATH),
        {"rsa", "decrypt", "--private-key", encrypted_path, "--text", QString(512, '0')},
        "password\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.startsWith("ERROR: ")) << refused.err.toStdString();
}
