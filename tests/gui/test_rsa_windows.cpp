// SPDX-License-Identifier: GPL-3.0-or-later
// The RSA windows through their real buttons: layout, key generation and replacement, the
// 190-byte limit, every message in the order of the checks, and the menus' entries. Key
// generation is slow, so one encryption window with its pair serves most tests.

#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "gui_test_support.h"
#include "windows/rsa_windows.h"

#include <QLayout>
#include <QPointer>

#include <memory>

using namespace cipherdesk;
using cipherdesk::testing::check_column;
using cipherdesk::testing::column;
using cipherdesk::testing::Row;
using cipherdesk::testing::type_into;

namespace {

const QString kPleaseGenerate =
    QStringLiteral("Please enter a plaintext and generate RSA keys first.");
const QString kEncryptedPrefix = QStringLiteral("RSA Encrypted Text: ");
const QString kDecryptedPrefix = QStringLiteral("Decrypted Text: ");

QString hex_of(const QString &result)
{
    return result.startsWith(kEncryptedPrefix) ? result.mid(kEncryptedPrefix.size()) : QString();
}

}  // namespace

class TestRsaWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<RSAEncryptMenu> enc;  // holds the shared key pair after initTestCase
    std::unique_ptr<RSADecryptMenu> dec;

    QString encrypt(const QString &plaintext)
    {
        type_into(enc->plaintext_input, plaintext);
        testing::press(enc.get(), QStringLiteral("Encrypt"));
        return enc->result_label->toPlainText();
    }

    QString decrypt(const QString &ciphertext, const QString &key)
    {
        type_into(dec->ciphertext_input, ciphertext);
        type_into(dec->private_key_output, key);
        testing::press(dec.get(), QStringLiteral("Decrypt"));
        return dec->result_label->toPlainText();
    }

private slots:
    void initTestCase()
    {
        enc = std::make_unique<RSAEncryptMenu>(nullptr);
        dec = std::make_unique<RSADecryptMenu>(nullptr);
    }

    void encryptionWindowIsBuiltInOrder()
    {
        QWidget opener;
        RSAEncryptMenu w(&opener);
        QCOMPARE(w.parent, &opener);
        QCOMPARE(w.parentWidget(), nullptr);
        QCOMPARE(w.key_length, 2048);
        QVERIFY(!w.private_key && !w.public_key);
        QCOMPARE(w.windowTitle(), QStringLiteral("RSA Encryption"));
        QCOMPARE(w.geometry(), QRect(300, 300, 400, 200));
        QCOMPARE(w.styleSheet(), ui::kWindowColour);
        check_column(column(&w),
                     {
                         {"QLabel", "RSA Encryption", nullptr},
                         {"QLabel", "Plain Text:", nullptr},
                         {"QTextEdit", "", w.plaintext_input},
                         {"QPushButton", "Encrypt", nullptr},
                         {"QPushButton", "Generate Keys", nullptr},
                         {"QLabel", "Private Key:", w.private_key_label},
                         {"QTextEdit", "", w.private_key_output},
                         {"QLabel", "Public Key:", w.public_key_label},
                         {"QTextEdit", "", w.public_key_output},
                         {"QTextEdit", "", w.result_label},
                         {"QPushButton", "Back", nullptr},
                     },
                     {w.result_label});
        QCOMPARE(w.private_key_label->buddy(), w.private_key_output);
        QCOMPARE(w.public_key_label->buddy(), w.public_key_output);
        QCOMPARE(RSAEncryptMenu(nullptr, 1024).key_length, 1024);

        opener.hide();
        w.show();
        CIPHERDESK_PRESS(&w, QStringLiteral("Back"));
        QVERIFY(!w.isVisible());
        QVERIFY(opener.isVisible());
    }

    void decryptionWindowIsBuiltInOrderWithoutBack()
    {
        QWidget opener;
        RSADecryptMenu w(&opener);
        QCOMPARE(w.parent, &opener);
        QCOMPARE(w.parentWidget(), nullptr);
        QCOMPARE(w.key_length, 2048);
        QVERIFY(!w.private_key);
        QCOMPARE(w.windowTitle(), QStringLiteral("RSA Decryption"));
        QCOMPARE(w.geometry(), QRect(300, 300, 400, 200));
        QCOMPARE(w.styleSheet(), ui::kWindowColour);
        // No Back button, and the result box has the control colour.
        check_column(column(&w),
                     {
                         {"QLabel", "RSA Decryption", nullptr},
                         {"QLabel", "Ciphertext (Hex):", nullptr},
                         {"QTextEdit", "", w.ciphertext_input},
                         {"QPushButton", "Decrypt", nullptr},
                         {"QPushButton", "Generate Keys", nullptr},
                         {"QLabel", "Private Key:", w.private_key_label},
                         {"QTextEdit", "", w.private_key_output},
                         {"QTextEdit", "", w.result_label},
                     },
                     {});
        QCOMPARE(w.private_key_label->buddy(), w.private_key_output);
    }

    void encryptBeforeGenerationIsRefused()
    {
        for (const QString &plaintext : {QString(), QStringLiteral("hello")}) {
            QCOMPARE(encrypt(plaintext), kPleaseGenerate);
            QVERIFY(enc->private_key_output->toPlainText().isEmpty());
        }
        // Keys pasted into the boxes are not a generated pair.
        enc->public_key_output->setPlainText(QStringLiteral("-----BEGIN PUBLIC KEY-----"));
        QCOMPARE(encrypt(QStringLiteral("hello")), kPleaseGenerate);
        enc->public_key_output->clear();
    }

    void generateKeysFillsFieldsAndBoxes()
    {
        CIPHERDESK_PRESS(enc.get(), QStringLiteral("Generate Keys"));
        QCOMPARE(enc->result_label->toPlainText(),
                 QStringLiteral("RSA key pair generated successfully."));
        QVERIFY(enc->private_key && enc->public_key);
        QVERIFY(enc->private_key->startsWith(QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n")));
        QVERIFY(enc->public_key->startsWith(QStringLiteral("-----BEGIN PUBLIC KEY-----\n")));
        QCOMPARE(enc->private_key_output->toPlainText(), *enc->private_key);
        QCOMPARE(enc->public_key_output->toPlainText(), *enc->public_key);
    }

    void emptyPlaintextIsRefusedButASpaceIsNot()
    {
        QCOMPARE(encrypt(QString()), kPleaseGenerate);
        const QString hex = hex_of(encrypt(QStringLiteral(" ")));
        QCOMPARE(hex.size(), 512);
        QCOMPARE(hex, hex.toLower());
        QCOMPARE(decrypt(hex, *enc->private_key), kDecryptedPrefix + QStringLiteral(" "));
    }

    void the190ByteLimit_data()
    {
        QTest::addColumn<QString>("plaintext");
        QTest::addColumn<bool>("fits");
        QTest::newRow("190 ASCII") << QString(190, 'a') << true;
        QTest::newRow("191 ASCII") << QString(191, 'a') << false;
        QTest::newRow("95 two-byte") << QString(95, QChar(0x00E9)) << true;
        QTest::newRow("64 three-byte") << QString(64, QChar(0x6F22)) << false;
        QTest::newRow("47 four-byte and 2")
            << QStringLiteral("\U0001F510").repeated(47) + "ab" << true;
    }

    void the190ByteLimit()
    {
        QFETCH(QString, plaintext);
        QFETCH(bool, fits);
        const QString result = encrypt(plaintext);
        if (fits) {
            QCOMPARE(hex_of(result).size(), 512);
            QCOMPARE(decrypt(hex_of(result), *enc->private_key), kDecryptedPrefix + plaintext);
        } else {
            QVERIFY2(result.startsWith(QStringLiteral("ERROR: ")) && result.size() > 7,
                     qPrintable(result));
            QCOMPARE(enc->plaintext_input->toPlainText(), plaintext);
        }
    }

    void encryptionsDifferAndBothDecrypt()
    {
        const QString text = QStringLiteral("Zeile eins\nZeile zwei: \u00FC \u6F22 \U0001F510");
        const QString first = hex_of(encrypt(text));
        const QString second = hex_of(encrypt(text));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        // The key box is pasted whole, as copied from the encryption window.
        for (const QString &hex : {first, second})
            QCOMPARE(decrypt(hex, enc->private_key_output->toPlainText()), kDecryptedPrefix + text);
    }

    void editingTheKeyBoxesChangesNothing()
    {
        const QString private_key = *enc->private_key;
        enc->public_key_output->setPlainText(QStringLiteral("edited"));
        enc->private_key_output->clear();
        const QString hex = hex_of(encrypt(QStringLiteral("still works")));
        QCOMPARE(decrypt(hex, private_key), kDecryptedPrefix + QStringLiteral("still works"));
        QCOMPARE(*enc->private_key, private_key);
        enc->public_key_output->setPlainText(*enc->public_key);
        enc->private_key_output->setPlainText(*enc->private_key);
    }

    void decryptionMessages_data()
    {
        QTest::addColumn<QString>("ciphertext");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");  // exact, or "ERROR: " for any description

        const QString hex = hex_of(encrypt(QStringLiteral("message")));
        const QString key = *enc->private_key;
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Please enter a ciphertext.";
        QTest::newRow("ciphertext empty") << "" << key << "Please enter a ciphertext.";
        QTest::newRow("key empty") << hex << ""
                                   << "Please generate RSA keys first.";
        QTest::newRow("key empty, bad hex") << "zz"
                                            << ""
                                            << "Please generate RSA keys first.";
        QTest::newRow("prefix pasted") << kEncryptedPrefix + hex << key << "ERROR: ";
        QTest::newRow("odd digits") << hex.left(511) << key << "ERROR: ";
        QTest::newRow("space in a pair") << "0 " + hex.mid(1) << key << "ERROR: ";
        QTest::newRow("key not PEM") << hex << "my key"
                                     << "ERROR: ";
        QTest::newRow("public key") << hex << *enc->public_key << "ERROR: ";
        QTest::newRow("truncated key") << hex << key.left(key.size() / 2) << "ERROR: ";
        QTest::newRow("key lone surrogate") << hex << key + QChar(0xD800) << "ERROR: ";
        QTest::newRow("short ciphertext") << hex.left(510) << key << "ERROR: ";
        QTest::newRow("long ciphertext") << hex + "00" << key << "ERROR: ";
        QTest::newRow("no bytes") << " \n " << key << "ERROR: ";
        QTest::newRow("upper case") << hex.toUpper() << key << kDecryptedPrefix + "message";
        QString spaced;
        for (int i = 0; i < hex.size(); i += 2)
            spaced += hex.mid(i, 2) + (i % 64 == 62 ? "\n" : " ");
        QTest::newRow("spaced pairs") << spaced << key << kDecryptedPrefix + "message";
    }

    void decryptionMessages()
    {
        QFETCH(QString, ciphertext);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString result = decrypt(ciphertext, key);
        if (expected == QLatin1String("ERROR: "))
            QVERIFY2(result.startsWith(expected) && result.size() > expected.size(),
                     qPrintable(result));
        else
            QCOMPARE(result, expected);
        QCOMPARE(dec->ciphertext_input->toPlainText(), ciphertext);
        QCOMPARE(dec->private_key_output->toPlainText(), key);
    }

    void resultsAreShownAsPlainText()
    {
        const QString markup = QStringLiteral("<b>bold</b> &lt;");
        QCOMPARE(decrypt(hex_of(encrypt(markup)), *enc->private_key), kDecryptedPrefix + markup);
    }

    void secondGenerationReplacesThePair()
    {
        const QString old_private = *enc->private_key;
        const QString old_public = *enc->public_key;
        const QString old_hex = hex_of(encrypt(QStringLiteral("before")));
        CIPHERDESK_PRESS(enc.get(), QStringLiteral("Generate Keys"));
        QVERIFY(*enc->private_key != old_private);
        QVERIFY(*enc->public_key != old_public);
        QCOMPARE(enc->private_key_output->toPlainText(), *enc->private_key);
        QCOMPARE(enc->public_key_output->toPlainText(), *enc->public_key);

        QCOMPARE(decrypt(old_hex, old_private), kDecryptedPrefix + QStringLiteral("before"));
        QVERIFY(decrypt(old_hex, *enc->private_key).startsWith(QStringLiteral("ERROR: ")));
        const QString new_hex = hex_of(encrypt(QStringLiteral("after")));
        QVERIFY(decrypt(new_hex, old_private).startsWith(QStringLiteral("ERROR: ")));
        QCOMPARE(decrypt(new_hex, *enc->private_key), kDecryptedPrefix + QStringLiteral("after"));
    }

    void decryptionWindowsOwnKeyCannotDecrypt()
    {
        const QString hex = hex_of(encrypt(QStringLiteral("from the other window")));
        dec->result_label->setPlainText(QStringLiteral("earlier result"));
        CIPHERDESK_PRESS(dec.get(), QStringLiteral("Generate Keys"));
        // No message: the result box keeps what it had.
        QCOMPARE(dec->result_label->toPlainText(), QStringLiteral("earlier result"));
        QVERIFY(dec->private_key);
        QVERIFY(dec->private_key->startsWith(QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n")));
        QCOMPARE(dec->private_key_output->toPlainText(), *dec->private_key);
        QVERIFY(*dec->private_key != *enc->private_key);

        type_into(dec->ciphertext_input, hex);
        CIPHERDESK_PRESS(dec.get(), QStringLiteral("Decrypt"));
        QVERIFY2(dec->result_label->toPlainText().startsWith(QStringLiteral("ERROR: ")),
                 qPrintable(dec->result_label->toPlainText()));
        // Decryption reads the box, not the field.
        type_into(dec->private_key_output, *enc->private_key);
        CIPHERDESK_PRESS(dec.get(), QStringLiteral("Decrypt"));
        QCOMPARE(dec->result_label->toPlainText(),
                 kDecryptedPrefix + QStringLiteral("from the other window"));
    }

    void failedGenerationIsReportedOnlyByTheEncryptionWindow()
    {
        RSAEncryptMenu bad_enc(nullptr, 100);
        CIPHERDESK_PRESS(&bad_enc, QStringLiteral("Generate Keys"));
        const QString message = bad_enc.result_label->toPlainText();
        QVERIFY2(message.startsWith(QStringLiteral("Error generating RSA key pair: ")) &&
                     message.size() > 31,
                 qPrintable(message));
        QVERIFY(!bad_enc.private_key && !bad_enc.public_key);
        QVERIFY(bad_enc.private_key_output->toPlainText().isEmpty());

        RSADecryptMenu bad_dec(nullptr, 100);
        type_into(bad_dec.private_key_output, QStringLiteral("kept"));
        CIPHERDESK_PRESS(&bad_dec, QStringLiteral("Generate Keys"));
        QVERIFY(bad_dec.result_label->toPlainText().isEmpty());
        QCOMPARE(bad_dec.private_key_output->toPlainText(), QStringLiteral("kept"));
        QVERIFY(!bad_dec.private_key);
    }

    void menusOpenTheWindowsInTheirSlots()
    {
        EncryptMenu encrypt_menu(nullptr);
        CIPHERDESK_PRESS(&encrypt_menu, QStringLiteral("RSA"));
        QVERIFY(encrypt_menu.RSA_encrypt);
        QVERIFY(encrypt_menu.RSA_encrypt->isVisible());
        QCOMPARE(encrypt_menu.RSA_encrypt->parent, &encrypt_menu);
        QCOMPARE(encrypt_menu.RSA_encrypt->key_length, 2048);

        DecryptMenu decrypt_menu(nullptr);
        CIPHERDESK_PRESS(&decrypt_menu, QStringLiteral("RSA"));
        QVERIFY(decrypt_menu.RSA_decrypt);
        QVERIFY(decrypt_menu.RSA_decrypt->isVisible());
        QCOMPARE(decrypt_menu.RSA_decrypt->parent, &decrypt_menu);
        const QPointer<RSADecryptMenu> first = decrypt_menu.RSA_decrypt.get();
        CIPHERDESK_PRESS(&decrypt_menu, QStringLiteral("RSA"));
        QVERIFY(first.isNull());
        QVERIFY(decrypt_menu.RSA_decrypt);
    }

    void cleanupTestCase()
    {
        enc.reset();
        dec.reset();
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestRsaWindows)
#include "test_rsa_windows.moc"
