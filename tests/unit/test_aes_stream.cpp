// SPDX-License-Identifier: GPL-3.0-or-later
// AES decryption of a Base64 text fed in pieces against the decryption window's operation
// on the whole text: the same plaintext, or the same message, wherever the pieces end.
#include "actions/aes_actions.h"
#include "ciphers/text.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"
#include "stream_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace cipherdesk;
using namespace cipherdesk::testing;

namespace {

const QString kKey = QStringLiteral("my sixteen b key");
const QString kIv = QStringLiteral("000102030405060708090a0b0c0d0e0f");

crypto::AesCbc cipher()
{
    return actions::aes_decryption_cipher(kKey, kIv).value();
}

// Base64 of the encryption of any bytes (UTF-8 or not) under the key and IV.
QByteArray encrypt_bytes(const QByteArray &plaintext)
{
    const auto encrypted = cipher().encrypt(plaintext);
    return crypto::write_base64(encrypted.value()).toLatin1();
}

// The stream's outcome for `text` cut after each of `cuts`, and the message it reports,
// in the form the windows' operations give: the plaintext or the message.
actions::Outcome decrypt_in_pieces(const QByteArray &text, const std::vector<std::size_t> &cuts)
{
    crypto::AesBase64DecryptStream stream(cipher());
    QByteArray plaintext;
    for (const std::string_view piece : pieces(text, cuts))
        stream.feed(piece, plaintext);
    if (const std::optional<crypto::DecryptError> failure = stream.finish(plaintext))
        return actions::aes_decryption_failure(*failure);
    return QString::fromUtf8(plaintext);
}

// The stream in the given pieces, and decrypt_aes_bytes on the whole, against the window.
void expect_window_outcome(const QByteArray &text, const std::vector<std::size_t> &cuts)
{
    const actions::Outcome window = actions::decrypt_aes_text(QString::fromUtf8(text), kKey, kIv);
    const actions::Outcome streamed = decrypt_in_pieces(text, cuts);
    ASSERT_EQ(streamed.ok(), window.ok());
    if (window) {
        ASSERT_EQ(streamed.value(), window.value());
    } else {
        ASSERT_EQ(streamed.error().text, window.error().text);
    }
    const auto in_place = actions::decrypt_aes_bytes(text, cipher());
    ASSERT_EQ(in_place.ok(), window.ok());
    if (window) {
        ASSERT_EQ(in_place.value(), window.value().toUtf8());
    } else {
        ASSERT_EQ(in_place.error().text, window.error().text);
    }
}

}  // namespace

// Every outcome the decryption has, with the cut at every place and byte by byte.
TEST(AesDecryptStream, EveryOutcomeCutAnywhereIsTheWindowsOutcome)
{
    const QByteArray two_blocks = "caf\xC3\xA9 \xF0\x9F\x98\x80 on two blocks, or three";
    const QByteArray good = encrypt_bytes(two_blocks);
    QByteArray wrapped;  // line breaks every 16 characters, as mail would wrap it
    for (int at = 0; at < good.size(); at += 16)
        wrapped += good.mid(at, 16) + "\r\n";
    const QByteArray across = QByteArray(15, 'a') + "\xE2\x82\xAC" + QByteArray(20, 'b');
    // One block that decrypts to 16 bytes of 0xFF: neither padding nor UTF-8.
    const QByteArray all_ff =
        crypto::write_base64(cipher().encrypt(QByteArray(16, '\xFF')).value().left(16)).toLatin1();
    const QString bad_input = QStringLiteral("Error: Unable to decrypt data. Incorrect padding.");
    const QString no_bytes =
        QStringLiteral("ERROR: the ciphertext holds no bytes, so there is no padding to remove");
    const struct {
        const char *what;
        QByteArray text;
        bool ok;
        QString expected;  // the plaintext, or the message
    } cases[] = {
        {"good", good, true, QString::fromUtf8(two_blocks)},
        {"good, wrapped", wrapped, true, QString::fromUtf8(two_blocks)},
        {"then ignored text after the = signs", "g9vdgZ7SCOvCJF0iwXbXIQ== rest QUJD", true,
         QStringLiteral("attack at dawn")},
        {"the worked example", "g9vdgZ7SCOvCJF0iwXbXIQ==", true, QStringLiteral("attack at dawn")},
        {"a character cut between two blocks", encrypt_bytes(across), true,
         QString::fromUtf8(across)},
        {"no text", "", false, no_bytes},
        {"no bytes, only = signs and spaces", " ====\n", false, no_bytes},
        {"a group cut short", good.left(good.size() - 3), false, bad_input},
        {"not a multiple of 16 bytes", good + "QUJD", false, bad_input},
        {"outside ASCII", "\xC3\xA9" + good, false, bad_input},
        {"outside ASCII after the = signs", "g9vdgZ7SCOvCJF0iwXbXIQ==\xC3\xA9", false, bad_input},
        {"bad padding, not UTF-8 either", all_ff, false, bad_input},
        {"not UTF-8 in the first block", encrypt_bytes("ab\xC3" + QByteArray(40, 'c')), false,
         bad_input},
        {"not UTF-8 in the last block", encrypt_bytes(QByteArray(40, 'c') + "\xFF"), false,
         bad_input},
        {"a character cut short by the end", encrypt_bytes(QByteArray(30, 'c') + "\xF0\x9F\x98"),
         false, bad_input},
        {"a surrogate", encrypt_bytes("\xED\xA0\x80"), false, bad_input},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const actions::Outcome whole = decrypt_in_pieces(c.text, {});
        ASSERT_EQ(whole.ok(), c.ok);
        ASSERT_EQ(c.ok ? whole.value() : whole.error().text, c.expected);
        std::vector<std::size_t> every;
        for (int at = 0; at <= c.text.size(); ++at) {
            expect_window_outcome(c.text, {static_cast<std::size_t>(at)});
            every.push_back(static_cast<std::size_t>(at));
        }
        expect_window_outcome(c.text, every);
    }
}

// Random texts, long and short, their Base64 wrapped or spoilt at random places and cut
// into random pieces.
TEST(AesDecryptStream, RandomTextsInRandomPiecesGiveTheWindowsOutcome)
{
    std::mt19937 random(23);
    for (int round = 0; round < 300; ++round) {
        const int parts = round % 50 == 0 ? 20000 : static_cast<int>(random() % 80);
        const QByteArray plaintext = encode_utf8_lossy(random_text(random, parts));
        QByteArray text = encrypt_bytes(plaintext);
        if (round % 3 == 0) {
            const int width = 1 + static_cast<int>(random() % 100);
            for (int at = text.size() / width * width; at > 0; at -= width)
                text.insert(at, '\n');
        }
        switch (round % 8) {
        case 1:  // a character lost
            text.remove(static_cast<int>(random() % text.size()), 1);
            break;
        case 2:  // one changed: the padding, or the UTF-8, or nothing is spoilt
            text[static_cast<int>(random() % text.size())] = 'Q';
            break;
        case 3:  // a block's worth too many
            text.insert(static_cast<int>(random() % text.size()), "QUJDQUJDQUJDQUJDQUJD");
            break;
        default:
            break;
        }
        std::vector<std::size_t> cuts;
        for (int k = static_cast<int>(random() % 10); k > 0; --k)
            cuts.push_back(random() % static_cast<std::size_t>(text.size() + 1));
        std::sort(cuts.begin(), cuts.end());
        SCOPED_TRACE(round);
        expect_window_outcome(text, cuts);
        if (round % 8 == 0) {
            ASSERT_EQ(decrypt_in_pieces(text, cuts).value().toUtf8(), plaintext);
        }
    }
}
