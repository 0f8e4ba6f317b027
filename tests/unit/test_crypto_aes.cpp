// SPDX-License-Identifier: GPL-3.0-or-later
// AES-CBC on bytes and the AES windows' text operations that the CLI shares.

#include "actions/aes_actions.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <random>

using namespace cipherdesk::crypto;
using namespace cipherdesk::actions;

namespace {

// QByteArray::fromHex skips characters that are not hexadecimal digits, so a mistyped vector gives
// a shorter array here and not an error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Compared in full, so any change to the wording the text operations report has to be made here as
// well.
const QString kPadding = QStringLiteral("Error: Unable to decrypt data. Incorrect padding.");

// Any key text of 32 ASCII characters makes an AES-256 key.
const QString kKeyText = QStringLiteral("0123456789abcdef0123456789abcdef");
// The IV is written as hexadecimal, 32 digits for 16 bytes, while the key text above is used as
// its own 32 UTF-8 bytes. Tests that build or alter either one depend on this difference.
const QString kIvText = QStringLiteral("000102030405060708090a0b0c0d0e0f");

// A ciphertext whose CBC decryption under kKeyText and kIvText is exactly `block` (16
// bytes), whatever padding it holds: the first block of the padded encryption.
QString ciphertext_decrypting_to(const QByteArray &block)
{
    // The key and IV are converted here by hand and must match how decrypt_aes_text reads the same
    // two strings; otherwise the block would not come back as given.
    const auto cipher = AesCbc::make(kKeyText.toUtf8(), QByteArray::fromHex(kIvText.toLatin1()));
    const auto encrypted = cipher.value().encrypt(block);
    // Encrypting 16 bytes gives 32, because a whole block of padding follows. Dropping that second
    // block leaves the caller's own last bytes where the padding is looked for.
    return write_base64(encrypted.value().left(16));
}

}  // namespace

TEST(Aes, MatchesTheStandardCbcVectors)
{
    // First blocks of the CBC examples of NIST SP 800-38A (F.2.1, F.2.3, F.2.5). Our
    // encryption adds a padding block after them.
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172a");
    const std::pair<const char *, const char *> cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "4f021db243bc633d7178183a9fa071e8"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
    };
    for (const auto &[key, expected] : cases) {
        const auto cipher = AesCbc::make(hex(key), iv);
        ASSERT_TRUE(cipher.ok());
        const auto encrypted = cipher.value().encrypt(plain);
        ASSERT_TRUE(encrypted.ok());
        // The plaintext already fills one block, so the padding takes a second one: 16 + 16 = 32
        // bytes.
        ASSERT_EQ(encrypted.value().size(), 32);
        EXPECT_EQ(encrypted.value().left(16), hex(expected)) << key;
        const auto decrypted = cipher.value().decrypt_padded(encrypted.value());
        ASSERT_TRUE(decrypted.ok());
        // decrypt_padded leaves the padding in place. Here it is 16 bytes of value 16, and
        // removing it is the separate job of unpad.
        EXPECT_EQ(decrypted.value(), plain + QByteArray(16, '\x10'));
    }
}

TEST(Aes, PadsToTheNextWholeBlock)
{
    const auto cipher = AesCbc::make(QByteArray(24, 'k'), QByteArray(16, 'i'));
    ASSERT_TRUE(cipher.ok());
    // The lengths lie on both sides of the block boundaries, where an off-by-one in the padding
    // would show.
    for (int length : {0, 1, 15, 16, 17, 31, 32, 1000}) {
        const QByteArray plain(length, 'p');
        const auto encrypted = cipher.value().encrypt(plain);
        ASSERT_TRUE(encrypted.ok());
        // Integer division makes a full block grow by another: 15 bytes give 16 * (0 + 1) = 16,
        // but 16 bytes give 16 * (1 + 1) = 32, and empty input still gives 16.
        EXPECT_EQ(encrypted.value().size(), 16 * (length / 16 + 1)) << length;
        auto padded = cipher.value().decrypt_padded(encrypted.value());
        ASSERT_TRUE(padded.ok());
        // n runs from 1 to 16 and is never 0: length 17 gives 16 - 1 = 15, length 32 gives 16 - 0
        // = 16.
        const int n = 16 - length % 16;
        EXPECT_EQ(padded.value(), plain + QByteArray(n, static_cast<char>(n))) << length;
        const auto unpadded = unpad(padded.value());
        ASSERT_TRUE(unpadded.ok());
        EXPECT_EQ(unpadded.value(), plain);
    }
}

TEST(Aes, RefusesBadKeyAndIvLengthsKeyFirst)
{
    for (int key_length : {0, 1, 15, 17, 23, 25, 31, 33, 64}) {
        // The 15-byte IV is wrong too, so an error that names the key shows that the key length is
        // checked before the IV length.
        const auto cipher = AesCbc::make(QByteArray(key_length, 'k'), QByteArray(15, 'i'));
        ASSERT_FALSE(cipher.ok()) << key_length;
        EXPECT_TRUE(cipher.error().description.contains(QStringLiteral("key"))) << key_length;
    }
    for (int iv_length : {0, 15, 17, 32}) {
        // With a valid 16-byte key, the IV length is the only thing left to refuse.
        const auto cipher = AesCbc::make(QByteArray(16, 'k'), QByteArray(iv_length, 'i'));
        ASSERT_FALSE(cipher.ok()) << iv_length;
        EXPECT_TRUE(cipher.error().description.contains(QStringLiteral("IV"))) << iv_length;
    }
}

TEST(Aes, DecryptionRefusesPartialBlocksAndTakesNoBytes)
{
    const auto cipher = AesCbc::make(QByteArray(16, 'k'), QByteArray(16, 'i'));
    ASSERT_TRUE(cipher.ok());
    // None of these is a multiple of 16; 44 is two whole blocks and 12 bytes over.
    for (int length : {1, 15, 17, 44}) {
        const auto decrypted = cipher.value().decrypt_padded(QByteArray(length, 'c'));
        ASSERT_FALSE(decrypted.ok());
        EXPECT_EQ(decrypted.error().kind, DecryptFailure::BadInput);
    }
    // Zero bytes count as whole blocks, so decryption succeeds with an empty result. The refusal
    // of empty data comes one step later, from unpad.
    const auto empty = cipher.value().decrypt_padded(QByteArray());
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().isEmpty());
}

TEST(Unpad, ChecksThePaddingFully)
{
    struct Case {
        QByteArray input;
        std::optional<QByteArray> output;  // nothing: refused as bad input
    };
    // The inputs need not be whole blocks: unpad looks only at the last byte n, its range of 1 to
    // 16, the length, and whether the last n bytes all equal n. The zero byte is added through a
    // counted constructor because a plain literal would end at it.
    const Case cases[] = {
        {"abc\x03\x03\x03", QByteArray("abc")},
        {"\x01", QByteArray()},
        {QByteArray(16, '\x10'), QByteArray()},
        {QByteArray("0123456789abcde") + '\x01', QByteArray("0123456789abcde")},
        {QByteArray(5, '\x05'), QByteArray()},
        {QByteArray("abc") + QByteArray(1, '\0'), std::nullopt},  // n = 0
        {"ab\x01\x03\x03", std::nullopt},                         // one byte is not n
        {"abcdefghijklm\x02\x03", std::nullopt},
        {"\x02", std::nullopt},                  // n above the length
        {QByteArray(17, '\x11'), std::nullopt},  // n above 16
        {QByteArray(32, '\xFF'), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto result = unpad(c.input);
        if (c.output) {
            ASSERT_TRUE(result.ok()) << c.input.toHex().toStdString();
            EXPECT_EQ(result.value(), *c.output);
        } else {
            ASSERT_FALSE(result.ok()) << c.input.toHex().toStdString();
            EXPECT_EQ(result.error().kind, DecryptFailure::BadInput);
        }
    }
    // Empty input has no last byte to read, and it is reported as a different kind from malformed
    // padding.
    const auto empty = unpad(QByteArray());
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().kind, DecryptFailure::Other);
    EXPECT_FALSE(empty.error().description.isEmpty());
}

TEST(AesText, BadPaddingIsReportedNotShownAsText)
{
    // Blocks that a padding check looking only at the last byte would take as text.
    const QByteArray blocks[] = {
        QByteArray("hello world!!") + QByteArray(2, '\0') + '\x03',  // n = 3, others not 3
        QByteArray("hello world!!!!") + '\0',                        // n = 0
        QByteArray("hello world!!!!") + '\x11',                      // n = 17
        QByteArray("hello world!!!!") + '\xFF',
    };
    // Each block is exactly 16 bytes, for example 13 + 2 + 1 for the first, so decryption itself
    // succeeds and only the padding can be refused.
    for (const QByteArray &block : blocks) {
        const auto outcome = decrypt_aes_text(ciphertext_decrypting_to(block), kKeyText, kIvText);
        ASSERT_FALSE(outcome.ok()) << block.toHex().toStdString();
        EXPECT_EQ(outcome.error().text, kPadding);
    }
    // A well-padded block still reads.
    const auto good = decrypt_aes_text(
        ciphertext_decrypting_to(QByteArray("hello world!") + QByteArray(4, '\x04')), kKeyText,
        kIvText);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), QStringLiteral("hello world!"));
}

TEST(AesText, WrongKeyIsAlmostAlwaysThePaddingMessage)
{
    const QString plaintext =
        QStringLiteral("A text of a few blocks, line breaks\nand \u00FCml\u00E4uts.");
    const auto encrypted = encrypt_aes_text(plaintext, kKeyText, kIvText);
    ASSERT_TRUE(encrypted.ok());
    // With the full padding check a wrong key passes about once in 256 tries (a last
    // byte of 1 after decryption), and then must still decode as UTF-8; the last-byte
    // check alone let nearly all of them through as stray characters.
    std::mt19937 rng(99);
    // The generator's fixed seed gives the same wrong keys on each run, so this count does not
    // vary between runs.
    int padding_messages = 0;
    constexpr int kTries = 200;
    for (int i = 0; i < kTries; ++i) {
        QString wrong = kKeyText;
        // One character is replaced by an ASCII capital, so the key stays 32 bytes long and the
        // failure comes from the decrypted data, not from the key length.
        wrong[static_cast<int>(rng() % 32)] = QChar(u'A' + static_cast<char16_t>(rng() % 26));
        if (wrong == kKeyText)
            continue;
        const auto outcome = decrypt_aes_text(encrypted.value(), wrong, kIvText);
        // A failed outcome is compared as an empty string, so this check has force only when a
        // wrong key happens to decrypt.
        EXPECT_NE(outcome.ok() ? outcome.value() : QString(), plaintext);
        if (!outcome.ok() && outcome.error().text == kPadding)
            ++padding_messages;
    }
    // About 200 / 256, or 0.8, of the tries should pass the padding check by chance; the margin of
    // 10 leaves ample room.
    EXPECT_GE(padding_messages, kTries - 10);
}

TEST(AesText, WrongIvChangesOnlyTheFirstBlock)
{
    const QString plaintext = QStringLiteral("0123456789abcdefThe rest stays as it was.");
    const auto encrypted = encrypt_aes_text(plaintext, kKeyText, kIvText);
    ASSERT_TRUE(encrypted.ok());
    // Flipping a bit of the IV flips the same bit of the first plaintext block only.
    const QString other_iv = QStringLiteral("010102030405060708090a0b0c0d0e0f");
    const auto decrypted = decrypt_aes_text(encrypted.value(), kKeyText, other_iv);
    ASSERT_TRUE(decrypted.ok());
    // In CBC the first block is XORed with the IV after decryption. The IV's first byte goes from
    // 00 to 01, so '0' (0x30) becomes '1' (0x31). The padding sits in the third block and is
    // untouched, so decryption still succeeds.
    EXPECT_EQ(decrypted.value(), QStringLiteral("1123456789abcdefThe rest stays as it was."));
}

TEST(AesText, IsDeterministicAndRoundTrips)
{
    // A character outside the BMP, a CR LF pair and two trailing NULs must all survive, so text
    // length has to come from the size and not from a terminator, and the padding must not be
    // confused with the NULs.
    const QString plaintext =
        QStringLiteral("Line one\nline two \U0001F510 \u6F22\u5B57\r\n") + QChar(0) + QChar(0);
    const auto first = encrypt_aes_text(plaintext, kKeyText, kIvText);
    const auto second = encrypt_aes_text(plaintext, kKeyText, kIvText);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // Equal text, key and IV must give equal output, so nothing random may be mixed into the
    // ciphertext.
    EXPECT_EQ(first.value(), second.value());
    const auto back = decrypt_aes_text(first.value(), kKeyText, kIvText);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), plaintext);
}

TEST(AesText, LoneSurrogatesAreErrorsNotCrashes)
{
    // A high surrogate with no low one after it has no valid UTF-8 form.
    const QString lone(QChar(0xD800));
    const auto plaintext = encrypt_aes_text(lone, kKeyText, kIvText);
    ASSERT_FALSE(plaintext.ok());
    EXPECT_TRUE(plaintext.error().text.startsWith(QStringLiteral("ERROR: ")));
    // The surrogate replaces the first character, so the key text still counts 32 UTF-16 units and
    // a check of that count alone would not catch it.
    const auto key = encrypt_aes_text(QStringLiteral("x"), lone + kKeyText.mid(1), kIvText);
    ASSERT_FALSE(key.ok());
    EXPECT_TRUE(key.error().text.startsWith(QStringLiteral("ERROR: ")));
    const auto ciphertext = decrypt_aes_text(lone, kKeyText, kIvText);
    ASSERT_FALSE(ciphertext.ok());
    // In the ciphertext box the same character gives the ordinary padding message, not the "ERROR:
    // " form used for the plaintext and the key.
    EXPECT_EQ(ciphertext.error().text, kPadding);
}

TEST(AesText, RandomKeyAndIvAreFreshHexadecimal)
{
    const auto first = make_random_key_and_iv();
    const auto second = make_random_key_and_iv();
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    for (const QString &text :
         {first.value().key, first.value().iv, second.value().key, second.value().iv}) {
        // 32 digits serve both uses: as key text they are 32 ASCII bytes, an AES-256 key, and as
        // an IV they decode to 16 bytes.
        EXPECT_EQ(text.size(), 32);
        for (QChar c : text)
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << text.toStdString();
    }
    EXPECT_NE(first.value().key, second.value().key);
    EXPECT_NE(first.value().iv, second.value().iv);
    EXPECT_NE(first.value().key, first.value().iv);
    // OpenSSL keeps an error queue for each thread. Peeking removes nothing, and 0 means that
    // generating the values left no entry for a later call to pick up.
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST(AesText, LargeBoxesAreHandled)
{
    // 10 MB of Base64 in the ciphertext box: a real ciphertext reads back, and the same
    // amount of junk data gives the padding message.
    const QString plaintext = QString(7 * 1024 * 1024, QLatin1Char('p'));
    const auto encrypted = encrypt_aes_text(plaintext, kKeyText, kIvText);
    ASSERT_TRUE(encrypted.ok());
    // 7 MiB plus 16 bytes of padding is 7340048 bytes, which makes 9786732 Base64 characters,
    // above the 9437184 tested here.
    EXPECT_GT(encrypted.value().size(), 9 * 1024 * 1024);
    const auto back = decrypt_aes_text(encrypted.value(), kKeyText, kIvText);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), plaintext);
    // The length is a multiple of 4 and decodes to 7864320 bytes, exactly 491520 blocks, so the
    // junk passes the Base64 and block-length steps and fails only at the padding.
    const auto junk =
        decrypt_aes_text(QString(10 * 1024 * 1024, QLatin1Char('A')), kKeyText, kIvText);
    ASSERT_FALSE(junk.ok());
    EXPECT_EQ(junk.error().text, kPadding);
}
