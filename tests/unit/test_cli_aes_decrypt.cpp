// SPDX-License-Identifier: GPL-3.0-or-later
// AES decryption of standard input: read once like a pipe or twice like a file, the
// output, messages and status are the same, and nothing is written before the whole
// input is known good.
#include "actions/aes_actions.h"
#include "ciphers/text.h"
#include "cli/cli.h"
#include "cli/stream_io.h"
#include "cli_support.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"
#include "process_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace cipherdesk;
using cipherdesk::testing::CliResult;
using cipherdesk::testing::run_cli;
using cipherdesk::testing::run_cli_on_file;

namespace {

constexpr int kPiece = static_cast<int>(cli::kInputPiece);
const QString kKey = QStringLiteral("my sixteen b key");
const QString kIv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
const QByteArray kBadInput = "Error: Unable to decrypt data. Incorrect padding.\n";

QStringList decrypt_args(const QString &key = kKey)
{
    return {"aes", "decrypt", "--key", key, "--iv", kIv};
}

QByteArray not_utf8(qsizetype offset)
{
    return QStringLiteral("cipherdesk-cli: standard input is not valid UTF-8 (byte %1)\n")
        .arg(offset)
        .toUtf8();
}

// Base64 of the encryption of any bytes, wrapped in lines of 76 characters when `wrap`.
QByteArray encrypt_bytes(const QByteArray &plaintext, bool wrap = false)
{
    const auto cipher = actions::aes_encryption_cipher(kKey, kIv);
    const QByteArray base64 =
        crypto::write_base64(cipher.value().encrypt(plaintext).value()).toLatin1();
    if (!wrap)
        return base64;
    QByteArray lines;
    for (int at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + '\n';
    return lines;
}

// Mixed text of more than `size` bytes: ASCII words and characters of two to four bytes.
QByteArray long_text(int size)
{
    QByteArray text;
    while (text.size() <= size)
        text += "Attack at dawn, 3 ships! \xC3\x9F\xC3\xA9\xF0\x9F\x98\x80 \xE2\x82\xAC ";
    return text;
}

// Standard input that reads one text, and after going back to its start another one:
// a file changed between the two readings.
class ChangingInput final : public cli::ByteInput {
public:
    ChangingInput(QByteArray first, QByteArray second)
        : first_(std::move(first)), second_(std::move(second))
    {
    }
    std::optional<std::size_t> read(char *buffer, std::size_t size) override
    {
        const QByteArray &text = rewound_ ? second_ : first_;
        const std::size_t n = std::min(size, static_cast<std::size_t>(text.size()) - at_);
        std::memcpy(buffer, text.constData() + at_, n);
        at_ += n;
        return n;
    }
    bool rewindable() const override { return true; }
    bool rewind() override
    {
        rewound_ = true;
        at_ = 0;
        return true;
    }

private:
    QByteArray first_, second_;
    bool rewound_ = false;
    std::size_t at_ = 0;
};

cipherdesk::testing::ProcessResult run_program_on_pipe(const QStringList &args,
                                                       const QByteArray &input)
{
    return cipherdesk::testing::run_program_on_pipe(CIPHERDESK_CLI_PATH, args, input);
}

}  // namespace

TEST(CliAesDecrypt, AFileReadTwiceAndAPipeReadOnceGiveTheSameOutputMessagesAndStatus)
{
    const QByteArray text = long_text(3 * kPiece);  // Base64 of four pieces and more
    const QByteArray good = encrypt_bytes("attack at dawn");
    QByteArray bad_padding = good;  // the only block changed: it decrypts to noise
    bad_padding[3] = 'e';
    // A fault far into the plaintext: a byte that is not UTF-8 in the second piece.
    QByteArray broken = text;
    broken[kPiece + 3] = '\xFF';
    // A long ciphertext whose last block is spoilt: its padding is bad.
    QByteArray bad_end = encrypt_bytes(text, true);
    bad_end.replace(bad_end.size() - 10, 4, "AAAA");
    const struct {
        const char *what;
        QStringList args;
        QByteArray input;
        int status;
        QByteArray out;
        QByteArray err;
    } cases[] = {
        {"good", decrypt_args(), good, 0, "attack at dawn\n", ""},
        {"good, -n", decrypt_args() << "-n", good, 0, "attack at dawn", ""},
        {"good, the worked example with a line feed", decrypt_args(), "g9vdgZ7SCOvCJF0iwXbXIQ==\n",
         0, "attack at dawn\n", ""},
        {"long and wrapped", decrypt_args(), encrypt_bytes(text, true), 0, text + "\n", ""},
        {"long on one line, -n", decrypt_args() << "-n", encrypt_bytes(text), 0, text, ""},
        {"empty", decrypt_args(), "", 1, "",
         "ERROR: the ciphertext holds no bytes, so there is no padding to remove\n"},
        {"bad padding", decrypt_args(), bad_padding, 1, "", kBadInput},
        {"bad Base64", decrypt_args(), good.left(good.size() - 3), 1, "", kBadInput},
        {"long, bad padding at the end", decrypt_args(), bad_end, 1, "", kBadInput},
        {"long, plaintext not UTF-8 in the second piece", decrypt_args(),
         encrypt_bytes(broken, true), 1, "", kBadInput},
        {"long, Base64 fault in the first piece", decrypt_args(),
         "\xC3\xA9" + encrypt_bytes(text, true), 1, "", kBadInput},
        {"not UTF-8 before a Base64 fault", decrypt_args(),
         good.left(10) + "\xFF" + good.mid(10) + "\xC3\xA9", 1, "", not_utf8(10)},
        {"not UTF-8 in the third piece, after a Base64 fault in the first", decrypt_args(),
         "\xC3\xA9" + encrypt_bytes(text, true) + "\xC3", 1, "",
         not_utf8(2 + encrypt_bytes(text, true).size())},
        {"a bad key", decrypt_args(QStringLiteral("short")), good, 1, "", kBadInput},
        {"a bad key and input that is not UTF-8", decrypt_args(QStringLiteral("short")),
         QByteArray(2 * kPiece, 'Q') + "\xFF", 1, "", not_utf8(2 * kPiece)},
        {"no key", decrypt_args(QString()), good, 1, "",
         "Please enter both a key and an IV for AES decryption.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult piped = run_cli(c.args, c.input);
        const CliResult file = run_cli_on_file(c.args, c.input);
        EXPECT_EQ(piped.status, c.status);
        EXPECT_TRUE(piped.out == c.out);
        EXPECT_EQ(piped.err, c.err);
        EXPECT_EQ(file.status, c.status);
        EXPECT_TRUE(file.out == c.out);
        EXPECT_EQ(file.err, c.err);
    }
}

// A file changed between the two readings: the second reading fails as the first would
// have on the new content, after the plaintext of the pieces before the fault.
TEST(CliAesDecrypt, AFileChangedBetweenTheReadingsFailsAsItsNewContentWould)
{
    const QByteArray text = long_text(2 * kPiece);
    const QByteArray good = encrypt_bytes(text);
    QByteArray spoilt = good;  // one character of the last block changed
    const int last = spoilt.size() - 6;
    spoilt[last] = spoilt[last] == 'A' ? 'B' : 'A';
    ChangingInput input(good, spoilt);
    std::ostringstream out, err;
    cli::OstreamOutput output(out);
    const int status = cli::run(decrypt_args(), input, output, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(QByteArray::fromStdString(err.str()), kBadInput);
    const QByteArray written = QByteArray::fromStdString(out.str());
    EXPECT_GT(written.size(), kPiece / 2);
    EXPECT_LT(written.size(), text.size());
    EXPECT_TRUE(text.startsWith(written));
}

// The built tool: a regular file and a pipe on its standard input give the same bytes.
TEST(CliAesDecrypt, TheBuiltToolGivesTheSameBytesOnAFileAndOnAPipe)
{
    const QByteArray text = long_text(3 * kPiece);
    QByteArray broken = text;
    broken[2 * kPiece + 1] = '\xC0';
    const QByteArray inputs[] = {encrypt_bytes(text, true), encrypt_bytes(broken),
                                 encrypt_bytes(text).left(kPiece * 2) + "\xF0\x9F", ""};
    for (const QByteArray &input : inputs) {
        const auto file =
            cipherdesk::testing::run_program(CIPHERDESK_CLI_PATH, decrypt_args(), input);
        const auto piped = run_program_on_pipe(decrypt_args(), input);
        EXPECT_EQ(file.status, piped.status);
        EXPECT_TRUE(file.out == piped.out);
        EXPECT_EQ(file.err, piped.err);
    }
    const auto good =
        cipherdesk::testing::run_program(CIPHERDESK_CLI_PATH, decrypt_args() << "-n", inputs[0]);
    EXPECT_EQ(good.status, 0);
    EXPECT_TRUE(good.out == text);
    const auto piped = run_program_on_pipe(decrypt_args(), inputs[2]);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, not_utf8(2 * kPiece));
    EXPECT_TRUE(piped.out.isEmpty());
}
