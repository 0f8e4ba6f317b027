// SPDX-License-Identifier: GPL-3.0-or-later
// The AES windows through their real buttons: layout, every message and the order of the
// checks, key and IV texts, round trips between the two windows, and the menus' entries.

#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"
#include "gui_test_support.h"
#include "windows/aes_windows.h"

#include <QLayout>

using namespace cipherdesk;
using cipherdesk::testing::check_column;
using cipherdesk::testing::column;
using cipherdesk::testing::Row;
using cipherdesk::testing::type_into;

namespace {

// The decryption window is expected to show this one text for a malformed IV, a wrong key length,
// broken Base64, bad padding and plaintext that is not UTF-8 alike. The tests compare it in full,
// so any change to the window's wording must be made here too.
const QString kPadding = QStringLiteral("Error: Unable to decrypt data. Incorrect padding.");
const QString kMissingEncrypt =
    QStringLiteral("Please enter both a key and an IV for AES encryption.");
const QString kMissingDecrypt =
    QStringLiteral("Please enter both a key and an IV for AES decryption.");
// The closing space belongs to the prefix: base64_of cuts off exactly this many characters, and a
// space left over would end up in front of the Base64 text.
const QString kEncryptedPrefix = QStringLiteral("AES Encrypted Text: ");
const QString kDecryptedPrefix = QStringLiteral("AES Decrypted Text: ");
// Sixteen ASCII characters are sixteen UTF-8 bytes, so this makes an AES-128 key; the tests get
// wrong lengths by cutting it or adding to it.
const QString kKey16 = QStringLiteral("sixteen byte key");
// The bytes 00 to 0f in hexadecimal, two digits each. Tests cut it to 31 digits (half a pair) or
// 30 (fifteen whole bytes), and one changes its last digit.
const QString kIv = QStringLiteral("000102030405060708090a0b0c0d0e0f");

// Fills all three boxes on every call, so a window can be used again without text from an earlier
// call. The click is delivered before press returns, so the result box is read at once, with no
// waiting.
QString encrypt_in(AESEncryptMenu &w, const QString &plaintext, const QString &key,
                   const QString &iv)
{
    type_into(w.plaintext_input, plaintext);
    type_into(w.key_input, key);
    type_into(w.IV_input, iv);
    testing::press(&w, QStringLiteral("Encrypt"));
    return w.result_label->toPlainText();
}

// The counterpart of encrypt_in for the other window. It expects bare Base64, so a result from
// encrypt_in goes through base64_of first.
QString decrypt_in(AESDecryptMenu &w, const QString &ciphertext, const QString &key,
                   const QString &iv)
{
    type_into(w.ciphertext_input, ciphertext);
    type_into(w.key_input, key);
    type_into(w.IV_input, iv);
    testing::press(&w, QStringLiteral("Decrypt"));
    return w.result_label->toPlainText();
}

// The Base64 text of an encryption window's result.
QString base64_of(const QString &result)
{
    // A result without the prefix, such as an error message, gives an empty string, so a failed
    // encryption shows up in the caller's comparison of sizes or texts.
    return result.startsWith(kEncryptedPrefix) ? result.mid(kEncryptedPrefix.size()) : QString();
}

}  // namespace

// Qt Test runs each private slot as a test; one whose name ends in _data supplies the rows for the
// slot of the same name, which then runs once per row. Each test builds its own windows, so the
// tests do not depend on their order.
class TestAesWindows : public QObject {
    Q_OBJECT

private slots:
    void encryptionWindowIsBuiltInOrder()
    {
        QWidget opener;
        AESEncryptMenu w(&opener);
        QCOMPARE(w.parent, &opener);
        // The opener is kept in the window's own member and not as its Qt parent. The window is
        // therefore top-level, and Qt's parent-child ownership does not delete it along with the
        // opener.
        QCOMPARE(w.parentWidget(), nullptr);
        QCOMPARE(w.windowTitle(), QStringLiteral("AES Encryption"));
        QCOMPARE(w.geometry(), QRect(300, 300, 400, 200));
        QCOMPARE(w.styleSheet(), ui::kWindowColour);
        const QList<Row> rows = column(&w);
        const QList<Row> expected{
            {"QLabel", "AES Encryption", nullptr},
            {"QLabel", "Plain Text: \U0001F5AE", nullptr},
            {"QTextEdit", "", w.plaintext_input},
            {"QLabel", "Key:", nullptr},
            {"QTextEdit", "", w.key_input},
            {"QLabel", "IV:", nullptr},
            {"QTextEdit", "", w.IV_input},
            {"QPushButton", "Encrypt", nullptr},
            {"QPushButton", "Create key and IV", nullptr},
            {"QTextEdit", "", w.result_label},
            {"QPushButton", "Back", nullptr},
        };
        // Despite its name, result_label is a text box, so check_column would demand the control
        // colour of it. Listing it as plain makes the check expect an empty style sheet instead.
        check_column(rows, expected, {w.result_label});
        // A failed QCOMPARE inside check_column returns only from that helper. Without this test
        // the loop below could index rows that do not exist.
        if (QTest::currentTestFailed())
            return;
        // Each input box is the buddy of the label above it.
        for (int i : {2, 4, 6})
            QCOMPARE(qobject_cast<QLabel *>(rows[i - 1].widget)->buddy(), rows[i].widget);
    }

    void decryptionWindowIsBuiltInOrder()
    {
        QWidget opener;
        AESDecryptMenu w(&opener);
        QCOMPARE(w.parent, &opener);
        QCOMPARE(w.windowTitle(), QStringLiteral("AES Decryption"));
        QCOMPARE(w.geometry(), QRect(300, 300, 400, 200));
        QCOMPARE(w.styleSheet(), ui::kWindowColour);
        const QList<Row> rows = column(&w);
        const QList<Row> expected{
            {"QLabel", "AES Decryption", nullptr}, {"QLabel", "Ciphertext:", nullptr},
            {"QTextEdit", "", w.ciphertext_input}, {"QLabel", "Key:", nullptr},
            {"QTextEdit", "", w.key_input},        {"QLabel", "IV:", nullptr},
            {"QTextEdit", "", w.IV_input},         {"QPushButton", "Decrypt", nullptr},
            {"QTextEdit", "", w.result_label},     {"QPushButton", "Back", nullptr},
        };
        check_column(rows, expected, {w.result_label});
        if (QTest::currentTestFailed())
            return;
        // The rows at 2, 4 and 6 are the boxes, and the label of each is one row earlier, at 1, 3
        // and 5.
        for (int i : {2, 4, 6})
            QCOMPARE(qobject_cast<QLabel *>(rows[i - 1].widget)->buddy(), rows[i].widget);
    }

    void backHidesTheWindowAndShowsItsOpener()
    {
        QWidget opener;
        AESEncryptMenu enc(&opener);
        AESDecryptMenu dec(&opener);
        // Both windows share one opener. Hiding it at the start of each round means that its being
        // visible afterwards can only come from this round's press of "Back".
        for (QWidget *w : {static_cast<QWidget *>(&enc), static_cast<QWidget *>(&dec)}) {
            opener.hide();
            w->show();
            CIPHERDESK_PRESS(w, QStringLiteral("Back"));
            QVERIFY(!w->isVisible());
            QVERIFY(opener.isVisible());
        }
    }

    void encryptMessages_data()
    {
        QTest::addColumn<QString>("plaintext");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("iv");
        QTest::addColumn<QString>("expected");  // exact, or a prefix where it ends in a space

        // This text and key_error end in a space, so encryptMessages compares them as prefixes and
        // leaves the detail after them open; iv_length has no closing space and must match in
        // full.
        const QString hex_error = QStringLiteral("ERROR: hexadecimal text: ");
        const QString key_error = QStringLiteral("ERROR: Invalid key size ");
        const QString iv_length = QStringLiteral("ERROR: IV must be exactly 16 bytes long");
        QTest::newRow("key empty") << "text"
                                   << "" << kIv << kMissingEncrypt;
        QTest::newRow("IV empty") << "text" << kKey16 << "" << kMissingEncrypt;
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << kMissingEncrypt;
        // Several inputs are wrong here on purpose: the row fixes that missing boxes are reported
        // before the key's length is looked at.
        QTest::newRow("IV empty, bad key") << ""
                                           << "k"
                                           << "" << kMissingEncrypt;
        // The space splits the first pair into "0 0", which is refused, while white space between
        // whole pairs is accepted, as a later test shows.
        QTest::newRow("IV space in a pair")
            << "t" << kKey16 << "0 00102030405060708090a0b0c0d0e0f" << hex_error;
        // With 31 digits the last pair is incomplete, which is an error of the hexadecimal text;
        // 30 digits read well as 15 bytes and fail only at the length check.
        QTest::newRow("IV 31 digits") << "t" << kKey16 << kIv.left(31) << hex_error;
        QTest::newRow("IV not hex") << "t" << kKey16 << "IV:" + kIv << hex_error;
        QTest::newRow("IV 30 digits") << "t" << kKey16 << kIv.left(30) << iv_length;
        // Both the IV and the key have a wrong length, and the IV's message wins, so the IV is
        // checked first.
        QTest::newRow("IV 30 digits, bad key") << "t"
                                               << "short" << kIv.left(30) << iv_length;
        // White space does not count as an empty box: it passes the check for missing input, reads
        // as zero bytes and fails on length.
        QTest::newRow("IV white space") << "t"
                                        << "short"
                                        << "  \n " << iv_length;
        QTest::newRow("IV 17 bytes") << "t" << kKey16 << kIv + "10" << iv_length;
        QTest::newRow("key 15 bytes") << "t" << kKey16.left(15) << kIv << key_error;
        // The key is not trimmed, so the line break counts as a seventeenth byte.
        QTest::newRow("key 16 bytes and a line break") << "t" << kKey16 + "\n" << kIv << key_error;
        QTest::newRow("key a space") << "t"
                                     << " " << kIv << key_error;
        // A lone surrogate has no UTF-8 form, so this plaintext must be refused and not encrypted
        // with a replacement character.
        QTest::newRow("plaintext lone surrogate")
            << QString(QChar(0xDC00)) << kKey16 << kIv << "ERROR: ";
    }

    void encryptMessages()
    {
        QFETCH(QString, plaintext);
        QFETCH(QString, key);
        QFETCH(QString, iv);
        QFETCH(QString, expected);
        AESEncryptMenu w(nullptr);
        const QString result = encrypt_in(w, plaintext, key, iv);
        if (expected.endsWith(QLatin1Char(' ')))
            QVERIFY2(result.startsWith(expected), qPrintable(result));
        else
            QCOMPARE(result, expected);
        // The boxes keep what was typed.
        QCOMPARE(w.plaintext_input->toPlainText(), plaintext);
        QCOMPARE(w.key_input->toPlainText(), key);
        QCOMPARE(w.IV_input->toPlainText(), iv);
    }

    void keyTextsOfEachLengthWork()
    {
        AESEncryptMenu enc(nullptr);
        AESDecryptMenu dec(nullptr);
        const QString plaintext = QStringLiteral("Zwei Zeilen,\nmit \u00DCml\u00E4uten \U0001F510");
        // Key length counts in UTF-8 bytes: these are 16, 24, 32 and again 32 bytes, one for each
        // AES key size and one with two-byte characters.
        const QString keys[] = {
            kKey16, QStringLiteral("twenty-four byte key txt"),
            QStringLiteral("a key text of thirty-two bytes!!"),
            QString(16, QChar(0x00E9)),  // 16 characters, 32 bytes
        };
        for (const QString &key : keys) {
            const QString result = encrypt_in(enc, plaintext, key, kIv);
            QVERIFY2(result.startsWith(kEncryptedPrefix), qPrintable(result));
            QCOMPARE(decrypt_in(dec, base64_of(result), key, kIv), kDecryptedPrefix + plaintext);
        }
        // The two-byte characters make an AES-256 key, not a 16-byte one.
        const QString wide = encrypt_in(enc, plaintext, keys[3], kIv);
        // Computes the expected ciphertext directly with the cipher class, from the key's UTF-8
        // bytes and the decoded IV. A round trip alone would not notice both windows turning the
        // key into the same wrong bytes.
        const auto cipher =
            crypto::AesCbc::make(keys[3].toUtf8(), QByteArray::fromHex(kIv.toLatin1()));
        QCOMPARE(cipher.value().key_bits(), 256);
        QCOMPARE(base64_of(wide),
                 crypto::write_base64(cipher.value().encrypt(plaintext.toUtf8()).value()));
    }

    void ciphertextLengths()
    {
        AESEncryptMenu w(nullptr);
        // Padding adds 1 to 16 bytes, so even empty text gives one 16-byte block. Base64 writes 16
        // bytes as 24 characters, the last two being "==".
        const QString empty = base64_of(encrypt_in(w, QString(), kKey16, kIv));
        QCOMPARE(empty.size(), 24);
        QVERIFY(empty.endsWith(QLatin1String("==")));
        QCOMPARE(base64_of(encrypt_in(w, QString(15, 'x'), kKey16, kIv)).size(), 24);
        // Text that already fills a block gets a whole block of padding: 16 bytes become 32, which
        // Base64 writes as 44 characters.
        QCOMPARE(base64_of(encrypt_in(w, QString(16, 'x'), kKey16, kIv)).size(), 44);  // 32 bytes
        // Eight characters of two bytes each fill a block too; counting characters in place of
        // bytes would give 24 here.
        QCOMPARE(base64_of(encrypt_in(w, QString(8, QChar(0x00E9)), kKey16, kIv)).size(), 44);
    }

    void sameBoxesGiveTheSameCiphertextAndIvFormsAgree()
    {
        AESEncryptMenu w(nullptr);
        const QString first = encrypt_in(w, QStringLiteral("same"), kKey16, kIv);
        testing::press(&w, QStringLiteral("Encrypt"));
        QCOMPARE(w.result_label->toPlainText(), first);
        // Upper case, and white space between the pairs, read as the same IV.
        QString spaced;
        // Puts a space after each pair, or a line break after every fourth one (i = 6, 14, 22,
        // 30).
        for (int i = 0; i < kIv.size(); i += 2)
            spaced += kIv.mid(i, 2).toUpper() + (i % 8 == 6 ? "\n" : " ");
        QCOMPARE(encrypt_in(w, QStringLiteral("same"), kKey16, " " + spaced), first);
        // Changing the last byte from 0f to 10 must change the result; otherwise the equalities
        // above could hold with the IV ignored.
        QVERIFY(encrypt_in(w, QStringLiteral("same"), kKey16, kIv.left(30) + "10") != first);
    }

    void createKeyAndIv()
    {
        AESEncryptMenu w(nullptr);
        type_into(w.plaintext_input, QStringLiteral("untouched"));
        CIPHERDESK_PRESS(&w, QStringLiteral("Create key and IV"));
        QCOMPARE(w.result_label->toPlainText(),
                 QStringLiteral("Random Key and IV generated successfully."));
        QCOMPARE(w.plaintext_input->toPlainText(), QStringLiteral("untouched"));
        const QString key = w.key_input->toPlainText();
        const QString iv = w.IV_input->toPlainText();
        for (const QString &text : {key, iv}) {
            QCOMPARE(text.size(), 32);
            // QByteArray::fromHex skips characters that are not hexadecimal digits, so a stray one
            // would shorten the bytes and the text written back would differ.
            QCOMPARE(crypto::write_hex(QByteArray::fromHex(text.toLatin1())), text);
        }
        CIPHERDESK_PRESS(&w, QStringLiteral("Create key and IV"));
        QVERIFY(w.key_input->toPlainText() != key);
        QVERIFY(w.IV_input->toPlainText() != iv);

        // Encrypt takes the key's 32 digit characters as an AES-256 key, and the IV's
        // digits as its 16 bytes.
        const QString new_key = w.key_input->toPlainText();
        const QString new_iv = w.IV_input->toPlainText();
        CIPHERDESK_PRESS(&w, QStringLiteral("Encrypt"));
        const auto cipher =
            crypto::AesCbc::make(new_key.toLatin1(), QByteArray::fromHex(new_iv.toLatin1()));
        QCOMPARE(base64_of(w.result_label->toPlainText()),
                 crypto::write_base64(cipher.value().encrypt("untouched").value()));
        AESDecryptMenu dec(nullptr);
        QCOMPARE(decrypt_in(dec, base64_of(w.result_label->toPlainText()), new_key, new_iv),
                 kDecryptedPrefix + QStringLiteral("untouched"));
    }

    void decryptMessages_data()
    {
        QTest::addColumn<QString>("ciphertext");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("iv");
        QTest::addColumn<QString>("expected");  // exact, or "ERROR: " for any description

        // A valid ciphertext of "plain text" under kKey16 and kIv.
        const QString good = base64_of([] {
            AESEncryptMenu w(nullptr);
            return encrypt_in(w, QStringLiteral("plain text"), kKey16, kIv);
        }());
        const auto cipher =
            crypto::AesCbc::make(kKey16.toUtf8(), QByteArray::fromHex(kIv.toLatin1()));
        // The byte C3 opens a two-byte UTF-8 sequence, but 28 cannot continue it. The key, IV and
        // padding are all right, so only the decoding of the plaintext can fail.
        const QString not_utf8 =
            crypto::write_base64(cipher.value().encrypt(QByteArray("ok \xC3\x28")).value());

        QTest::newRow("key empty") << good << "" << kIv << kMissingDecrypt;
        QTest::newRow("IV empty") << good << kKey16 << "" << kMissingDecrypt;
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << kMissingDecrypt;
        QTest::newRow("IV not hex") << good << kKey16 << "zz" + kIv.mid(2) << kPadding;
        QTest::newRow("IV 31 digits") << good << kKey16 << kIv.left(31) << kPadding;
        QTest::newRow("IV 30 digits") << good << kKey16 << kIv.left(30) << kPadding;
        QTest::newRow("IV white space") << good << kKey16 << " " << kPadding;
        QTest::newRow("key 15 bytes") << good << kKey16.left(15) << kIv << kPadding;
        QTest::newRow("key and line break") << good << kKey16 + "\n" << kIv << kPadding;
        QTest::newRow("non-ASCII") << good + "\u00E9" << kKey16 << kIv << kPadding;
        // The ciphertext is 16 bytes, 24 characters; 21 of them leave a single character after
        // five groups of four, too little for a byte.
        QTest::newRow("ends inside a group")
            << good.left(good.size() - 3) << kKey16 << kIv << kPadding;
        QTest::newRow("not a multiple of 16") << "AAAA" << kKey16 << kIv << kPadding;
        // The prefix has 16 letters of the Base64 alphabet, worth 12 bytes; with the ciphertext's
        // 16 that makes 28, not a whole number of blocks.
        QTest::newRow("prefix pasted") << kEncryptedPrefix + good << kKey16 << kIv << kPadding;
        QTest::newRow("not UTF-8") << not_utf8 << kKey16 << kIv << kPadding;
        // A wrong key can leave valid padding by chance, about once in 256. The inputs are fixed,
        // so this row's outcome is too, but changing the key, IV or plaintext may call for another
        // wrong key.
        QTest::newRow("wrong key") << good << "sixteen byte kez" << kIv << kPadding;
        QTest::newRow("empty") << "" << kKey16 << kIv << "ERROR: ";
        QTest::newRow("no data characters") << " ==\n!" << kKey16 << kIv << "ERROR: ";
        // Every input is checked before the ciphertext's emptiness shows.
        QTest::newRow("empty, bad IV") << "" << kKey16 << kIv.left(30) << kPadding;
        QTest::newRow("empty, bad key") << ""
                                        << "short" << kIv << kPadding;
        QTest::newRow("line breaks and spaces")
            << " " + good.left(5) + "\n" + good.mid(5, 7) + " \n\t" + good.mid(12) << kKey16 << kIv
            << kDecryptedPrefix + "plain text";
        // The added text contains Base64 letters, so it is not enough to skip foreign characters:
        // reading has to stop at the "==" that ends the ciphertext.
        QTest::newRow("junk after the end")
            << good + "\u0021trailing==junk" << kKey16 << kIv << kDecryptedPrefix + "plain text";
    }

    void decryptMessages()
    {
        QFETCH(QString, ciphertext);
        QFETCH(QString, key);
        QFETCH(QString, iv);
        QFETCH(QString, expected);
        AESDecryptMenu w(nullptr);
        const QString result = decrypt_in(w, ciphertext, key, iv);
        if (expected == QLatin1String("ERROR: ")) {
            QVERIFY2(result.startsWith(expected) && result.size() > expected.size(),
                     qPrintable(result));
            QVERIFY(result != kPadding);
        } else {
            QCOMPARE(result, expected);
        }
        QCOMPARE(w.ciphertext_input->toPlainText(), ciphertext);
        QCOMPARE(w.key_input->toPlainText(), key);
        QCOMPARE(w.IV_input->toPlainText(), iv);
    }

    void wrongIvChangesOnlyTheBeginning()
    {
        AESEncryptMenu enc(nullptr);
        AESDecryptMenu dec(nullptr);
        // The first 16 characters, up to the "!", fill the first block exactly, so the changed IV
        // byte falls on the "!".
        const QString text = QStringLiteral("The first block!And the rest of the message.");
        const QString ciphertext = base64_of(encrypt_in(enc, text, kKey16, kIv));
        QString other_iv = kIv;
        other_iv[31] = QLatin1Char('e');  // flips the lowest bit of the last IV byte
        const QString result = decrypt_in(dec, ciphertext, kKey16, other_iv);
        // CBC combines the IV with the first block only; later blocks use the ciphertext block
        // before them. Flipping the lowest bit turns "!" (21 hex) into a space (20 hex), and the
        // padding in the third block stays intact.
        QCOMPARE(result,
                 kDecryptedPrefix + QStringLiteral("The first block And the rest of the message."));
    }

    void resultsAreShownAsPlainText()
    {
        AESEncryptMenu enc(nullptr);
        AESDecryptMenu dec(nullptr);
        // If the result were set as rich text, reading it back would lose the tags and turn
        // "&amp;" into "&".
        const QString markup = QStringLiteral("<b>bold</b> &amp; <i>more</i>");
        const QString ciphertext = base64_of(encrypt_in(enc, markup, kKey16, kIv));
        QCOMPARE(decrypt_in(dec, ciphertext, kKey16, kIv), kDecryptedPrefix + markup);
    }

    void menusOpenTheWindowsInTheirSlots()
    {
        EncryptMenu encrypt_menu(nullptr);
        CIPHERDESK_PRESS(&encrypt_menu, QStringLiteral("AES"));
        QVERIFY(encrypt_menu.AES_encrypt);
        QVERIFY(encrypt_menu.AES_encrypt->isVisible());
        QCOMPARE(encrypt_menu.AES_encrypt->parent, &encrypt_menu);
        // A QPointer becomes null when its object is destroyed. Comparing addresses would prove
        // less, since a new window could be allocated where the old one was.
        const QPointer<AESEncryptMenu> first = encrypt_menu.AES_encrypt.get();
        CIPHERDESK_PRESS(&encrypt_menu, QStringLiteral("AES"));
        // Pressing the entry again must destroy the earlier window at once, before the press
        // returns, and not leave it hidden or queued for deletion.
        QVERIFY(first.isNull());

        DecryptMenu decrypt_menu(nullptr);
        CIPHERDESK_PRESS(&decrypt_menu, QStringLiteral("AES"));
        QVERIFY(decrypt_menu.aes_decrypt);
        QVERIFY(decrypt_menu.aes_decrypt->isVisible());
        QCOMPARE(decrypt_menu.aes_decrypt->parent, &decrypt_menu);
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestAesWindows)
#include "test_aes_windows.moc"
