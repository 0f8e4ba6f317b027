// SPDX-License-Identifier: GPL-3.0-or-later
// The Caesar, Morse and binary windows through their real buttons: layout, messages,
// keys, results shown as plain text, pasting one window's result into the other, Back.

#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/morse.h"
#include "gui_test_support.h"
#include "windows/text_cipher_windows.h"

#include <QLayout>
#include <QTextCursor>

#include <functional>
#include <memory>

using namespace cipherdesk;
using cipherdesk::testing::type_into;

namespace {

// Drives the Caesar, Morse and binary windows through the buttons a user would press and compares
// what their boxes show with exact strings. A test names a window by one of the constants below;
// open() presses that entry in the right menu and hands back what the menu's slot then holds, and
// run() fills the boxes, presses the action button and reads the result box. The two menus are the
// shared state, built anew for each test and each data row. Opening a window again replaces the
// one in its slot, so a pointer from open() is good only until the next opening of the same name.
const QString kWindowColour = QStringLiteral("background-color: #bba484");
const QString kControlColour = QStringLiteral("background-color: #d4c5a9");
const QString kCaesarEncrypt = QStringLiteral("Caesar encrypt");
const QString kCaesarDecrypt = QStringLiteral("Caesar decrypt");
const QString kMorseEncrypt = QStringLiteral("Morse encrypt");
const QString kMorseDecrypt = QStringLiteral("Morse decrypt");
const QString kBinaryEncrypt = QStringLiteral("Binary encrypt");
const QString kBinaryDecrypt = QStringLiteral("Binary decrypt");
// Copies the six names above, so it has to stay below them: constants in one source file are
// initialised in the order in which they are written.
const QStringList kAllWindows{kCaesarEncrypt, kCaesarDecrypt, kMorseEncrypt,
                              kMorseDecrypt,  kBinaryEncrypt, kBinaryDecrypt};

// The four messages are compared character for character, so the differences in wording and
// capitals between the two directions are part of what is tested.
const QString kEncryptEmptyKey =
    QStringLiteral("Please enter a key for Caesar encryption. \U0001F5AE");
const QString kDecryptEmptyKey = QStringLiteral("Please enter a key for Caesar Decryption.");
const QString kEncryptBadKey = QStringLiteral("ERROR: unable to encrypt");
const QString kDecryptBadKey = QStringLiteral("ERROR: Unable to decrypt plaintext");

// Works on the last word of a window's name, in lower case. A new name has to end in "decrypt" to
// be looked up in the decrypt menu; any other ending counts as encryption.
bool is_decryption(const QString &which)
{
    return which.endsWith(QLatin1String("decrypt"));
}

QString action_of(const QString &which)
{
    return is_decryption(which) ? QStringLiteral("Decrypt") : QStringLiteral("Encrypt");
}

// What a result box shows for a text: Qt's own replacements, such as U+00A0 to a space.
QString as_shown(const QString &text)
{
    // A scratch box applies exactly the replacements that the result box applies, so no list of
    // them has to be kept here. Text that differs only by such a replacement then compares equal.
    QTextEdit box;
    box.setPlainText(text);
    return box.toPlainText();
}

}  // namespace

// Qt Test runs each private slot as a test, and feeds a slot from the one of the same name ending
// in _data, once per row. The functions above the slots are helpers and are not run by themselves.
class TextCipherWindowsTest : public QObject {
    Q_OBJECT

    QWidget main_window;
    // Declared after main_window, so the menus are destroyed before the widget they were given.
    std::unique_ptr<EncryptMenu> encrypt_menu;
    std::unique_ptr<DecryptMenu> decrypt_menu;

    // The window that a menu's slot holds now.
    TextCipherWindow *slot_of(const QString &which) const
    {
        // The two classes in each pair are unrelated pointer types to the conditional operator, so
        // one side is cast to the common base and the other converts to it. A name that starts
        // with neither Caesar nor Morse falls through to the binary slots.
        const bool decrypting = is_decryption(which);
        if (which.startsWith(QLatin1String("Caesar")))
            return decrypting ? static_cast<TextCipherWindow *>(decrypt_menu->caesar_decrypt.get())
                              : encrypt_menu->caesar_encrypt.get();
        if (which.startsWith(QLatin1String("Morse")))
            return decrypting ? static_cast<TextCipherWindow *>(decrypt_menu->morse_decrypt.get())
                              : encrypt_menu->morse_encrypt.get();
        return decrypting ? static_cast<TextCipherWindow *>(decrypt_menu->binary_decrypt.get())
                          : encrypt_menu->binary_encrypt.get();
    }

    // Opens a window with its menu's button, as a user does, and returns it.
    TextCipherWindow *open(const QString &which)
    {
        QWidget *menu = is_decryption(which) ? static_cast<QWidget *>(decrypt_menu.get())
                                             : static_cast<QWidget *>(encrypt_menu.get());
        // Both menus use the same text for a cipher's button, so only the menu chosen above
        // decides the direction.
        const QString button = which.startsWith(QLatin1String("Caesar"))
                                   ? QStringLiteral("Caesars SPQR")
                               : which.startsWith(QLatin1String("Morse"))
                                   ? QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF")
                                   : QStringLiteral("Binary \u25E7");
        if (!testing::press(menu, button))
            return nullptr;
        // Read after the press, because the press is what puts the new window into the slot. A
        // null slot comes back as null too, which the callers' QVERIFY(window) catches.
        return slot_of(which);
    }

    // Finds the key box by the window's real class, not by its name, and gives null for Morse and
    // binary. The layout test relies on that null to know how many widgets to expect.
    static QTextEdit *key_box(TextCipherWindow *window)
    {
        auto *caesar = dynamic_cast<CaesarWindow *>(window);
        return caesar ? caesar->key_input : nullptr;
    }

    // Types the input (and the key, for Caesar), presses the action button and returns
    // what the result box shows.
    static QString run(TextCipherWindow *window, const QString &which, const QString &input,
                       const QString &key = QString())
    {
        type_into(window->plaintext_input, input);
        // A key passed for a window without a key box is ignored, so a loop over all six windows
        // can pass the same key to each.
        if (QTextEdit *box = key_box(window))
            type_into(box, key);
        testing::press(window, action_of(which));
        // The text comes back with Qt's own replacements made, so an expected value that holds
        // such characters has to go through as_shown() first.
        return window->result_label->toPlainText();
    }

private slots:
    // Runs before every test and every data row, so the slots never carry a window over from an
    // earlier row.
    void init()
    {
        encrypt_menu = std::make_unique<EncryptMenu>(&main_window);
        decrypt_menu = std::make_unique<DecryptMenu>(&main_window);
        encrypt_menu->show();
        decrypt_menu->show();
    }

    // Qt Test calls this after a failed test as well. A failing QVERIFY or QCOMPARE returns from
    // the test at once, so tidying up at the end of a test would be skipped.
    void cleanup()
    {
        encrypt_menu.reset();
        decrypt_menu.reset();
    }

    void windowsAreLaidOutAsOneShape_data()
    {
        // The column names have to match the QFETCH names in the test, and each row gives its
        // values in column order. String literals are stored as QString, which fits the column
        // type.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("input_label");
        QTest::newRow("Caesar encrypt") << kCaesarEncrypt << "Caesars Encryption SPQR"
                                        << "Plain Text: \U0001F5AE";
        QTest::newRow("Caesar decrypt") << kCaesarDecrypt << "Caesars Decryption SPQR"
                                        << "Encrypted Text:";
        QTest::newRow("Morse encrypt")
            << kMorseEncrypt << "Morse Encryption \u25AC\u25CF\u25AC\u25CF"
            << "Plain Text: \U0001F5AE";
        QTest::newRow("Morse decrypt")
            << kMorseDecrypt << "Morse Decryption \u25AC\u25CF\u25AC\u25CF"
            << "Encrypted Text:";
        QTest::newRow("Binary encrypt") << kBinaryEncrypt << "Binary Encryption \u25E7"
                                        << "Plain Text: \U0001F5AE";
        QTest::newRow("Binary decrypt") << kBinaryDecrypt << "Binary Decryption \u25E7"
                                        << "Encrypted Text:";
    }

    void windowsAreLaidOutAsOneShape()
    {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QString, input_label);
        TextCipherWindow *window = open(which);
        QVERIFY(window);
        // Pressing the menu button has to show the window as well as create it.
        QVERIFY(window->isVisible());
        // Without a Qt parent the window stands on its own on the desktop. The menu it came from
        // is kept in the window's own field "parent" instead, which the next check reads and which
        // is not QObject's parent().
        QCOMPARE(window->parentWidget(), nullptr);
        QCOMPARE(window->parent,
                 static_cast<QWidget *>(is_decryption(which)
                                            ? static_cast<QWidget *>(decrypt_menu.get())
                                            : encrypt_menu.get()));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->geometry().topLeft(), QPoint(300, 300));
        QVERIFY(window->width() >= 400);
        QCOMPARE(window->styleSheet(), kWindowColour);

        QTextEdit *key = key_box(window);
        // Checked in both directions: Caesar windows must have a key box, and the others must not.
        QCOMPARE(key != nullptr, which.startsWith(QLatin1String("Caesar")));

        // The column, top to bottom: what each place holds and which field it is.
        struct Place {
            QString label;   // for a label: its text
            QWidget *box;    // for a box: the field
            QString button;  // for a button: its text
            // The widget's own style sheet, not the colour it inherits from the window. It is
            // empty for the labels and for the result box.
            QString style;
        };
        // Exactly one of label, box and button is filled in for each place; the loop below picks
        // its check from that.
        QList<Place> expected{{title, nullptr, {}, {}},
                              {input_label, nullptr, {}, {}},
                              {{}, window->plaintext_input, {}, kControlColour}};
        // The key's label and box go between the input box and the action button, so a Caesar
        // column has 8 places and the others have 6.
        if (key) {
            expected.append({QStringLiteral("Key number:"), nullptr, {}, {}});
            expected.append({{}, key, {}, kControlColour});
        }
        expected.append({{}, nullptr, action_of(which), kControlColour});
        expected.append({{}, window->result_label, {}, {}});
        expected.append({{}, nullptr, QStringLiteral("Back"), kControlColour});

        QLayout *layout = window->layout();
        QVERIFY(qobject_cast<QVBoxLayout *>(layout));
        // Compared before the loop, so that an extra widget at the bottom fails and itemAt() is
        // never asked for a place beyond the end.
        QCOMPARE(layout->count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QWidget *widget = layout->itemAt(i)->widget();
            const Place &place = expected.at(i);
            // A spacer or a nested layout has no widget, so one anywhere in the column fails here.
            QVERIFY(widget);
            QCOMPARE(widget->styleSheet(), place.style);
            if (place.box) {
                QCOMPARE(widget, place.box);
                // The cast is sound because the line above has just shown that this widget is one
                // of the window's QTextEdit fields. A new window starts with its boxes empty, the
                // result box included.
                QVERIFY(static_cast<QTextEdit *>(widget)->toPlainText().isEmpty());
            } else if (!place.button.isEmpty()) {
                auto *b = qobject_cast<QPushButton *>(widget);
                QVERIFY(b);
                QCOMPARE(b->text(), place.button);
            } else {
                auto *label = qobject_cast<QLabel *>(widget);
                QVERIFY(label);
                QCOMPARE(label->text(), place.label);
            }
        }
        // Each input box belongs to the label above it.
        QCOMPARE(static_cast<QLabel *>(layout->itemAt(1)->widget())->buddy(),
                 static_cast<QWidget *>(window->plaintext_input));
        // With a key, place 3 is the "Key number:" label: title 0, input label 1, input box 2, key
        // label 3.
        if (key)
            QCOMPARE(static_cast<QLabel *>(layout->itemAt(3)->widget())->buddy(),
                     static_cast<QWidget *>(key));
    }

    void caesarKeysAndMessages_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        const QString enc = kCaesarEncrypt;
        const QString dec = kCaesarDecrypt;
        // Far too long for a 64-bit integer, so the key has to be reduced without overflowing. The
        // block 1234567890 leaves 10 mod 26, and 10^10 leaves 16. The four blocks add up to 10 *
        // (1 + 16 + 22 + 14) = 530, which leaves 10 again, so "abc" becomes "klm".
        const QString forty =
            QStringLiteral("1234567890123456789012345678901234567890");  // 10 mod 26

        // With both boxes empty the message is about the key. An empty input is no error by
        // itself, as the "empty input" rows show.
        QTest::newRow("empty key, empty input") << enc << ""
                                                << "" << kEncryptEmptyKey;
        QTest::newRow("empty key") << enc << "abc"
                                   << "" << kEncryptEmptyKey;
        QTest::newRow("empty key, decrypting") << dec << "abc"
                                               << "" << kDecryptEmptyKey;
        // Only a key box with nothing in it counts as empty. Spaces or a line break are text that
        // is not a number, and so give the other message.
        QTest::newRow("spaces alone") << enc << "abc"
                                      << "   " << kEncryptBadKey;
        QTest::newRow("line break alone") << enc << "abc"
                                          << "\n"
                                          << kEncryptBadKey;
        QTest::newRow("spaces alone, decrypting") << dec << "abc"
                                                  << " " << kDecryptBadKey;
        QTest::newRow("sign alone") << enc << "abc"
                                    << "-" << kEncryptBadKey;
        // A sign has to touch its digits: "- 3" is refused while "-3" is accepted, although spaces
        // around the whole number are allowed.
        QTest::newRow("sign apart") << dec << "abc"
                                    << "- 3" << kDecryptBadKey;
        QTest::newRow("decimal point") << enc << "abc"
                                       << "3.0" << kEncryptBadKey;
        QTest::newRow("exponent") << enc << "abc"
                                  << "3e1" << kEncryptBadKey;
        QTest::newRow("base prefix") << enc << "abc"
                                     << "0x3" << kEncryptBadKey;
        QTest::newRow("letters") << dec << "abc"
                                 << "three" << kDecryptBadKey;
        // An underscore is accepted only singly and between two digits. "1_0" further down is read
        // as 10, while a doubled, leading or trailing one makes the key bad.
        QTest::newRow("double underscore") << enc << "abc"
                                           << "1__0" << kEncryptBadKey;
        QTest::newRow("leading underscore") << enc << "abc"
                                            << "_10" << kEncryptBadKey;
        QTest::newRow("trailing underscore") << enc << "abc"
                                             << "10_" << kEncryptBadKey;
        // Superscript three is not a decimal digit in Unicode. The Arabic-Indic and full-width
        // threes below are, and they work as 3.
        QTest::newRow("superscript") << enc << "abc"
                                     << "\u00B3" << kEncryptBadKey;

        QTest::newRow("plain key") << enc << "Hello, World!"
                                   << "3"
                                   << "Caesar Encrypted Text: Khoor, Zruog!";
        // Pressing Enter after the number leaves a line break in the key box, and the key still
        // reads as 3.
        QTest::newRow("after Enter") << enc << "abc"
                                     << "3\n"
                                     << "Caesar Encrypted Text: def";
        QTest::newRow("among spaces") << enc << "abc"
                                      << "  3  "
                                      << "Caesar Encrypted Text: def";
        QTest::newRow("plus") << enc << "abc"
                              << "+3"
                              << "Caesar Encrypted Text: def";
        // The shift wraps round the alphabet: a is 0, 0 - 3 = -3, which is 23 mod 26, the letter
        // x.
        QTest::newRow("minus") << enc << "abc"
                               << "-3"
                               << "Caesar Encrypted Text: xyz";
        QTest::newRow("decrypt") << dec << "def"
                                 << "3"
                                 << "Plain Text: abc";
        // Taking away -3 adds 3, so decrypting with a negative key moves the letters forward.
        QTest::newRow("decrypt, minus") << dec << "abc"
                                        << "-3"
                                        << "Plain Text: def";
        QTest::newRow("underscore") << enc << "abc"
                                    << "1_0"
                                    << "Caesar Encrypted Text: klm";
        QTest::newRow("Arabic-Indic") << enc << "abc"
                                      << "\u0663"
                                      << "Caesar Encrypted Text: def";
        QTest::newRow("full-width") << enc << "abc"
                                    << "\uFF13"
                                    << "Caesar Encrypted Text: def";
        QTest::newRow("forty digits") << enc << "abc" << forty << "Caesar Encrypted Text: klm";
        QTest::newRow("forty digits back") << dec << "klm" << forty << "Plain Text: abc";
        QTest::newRow("empty input") << enc << ""
                                     << "3"
                                     << "Caesar Encrypted Text: ";
        QTest::newRow("empty input, decrypting") << dec << ""
                                                 << "3"
                                                 << "Plain Text: ";
        QTest::newRow("other letters, lines") << enc << "\u00C9t\u00E9\n2nd line"
                                              << "0"
                                              << "Caesar Encrypted Text: Gtg\n2nd line";
    }

    void caesarKeysAndMessages()
    {
        QFETCH(QString, which);
        QFETCH(QString, input);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        TextCipherWindow *window = open(which);
        QVERIFY(window);
        QCOMPARE(run(window, which, input, key), shown);
        // Nothing is taken from the boxes, whatever the outcome.
        QCOMPARE(window->plaintext_input->toPlainText(), input);
        // Every row here names a Caesar window, so key_box() is not null.
        QCOMPARE(key_box(window)->toPlainText(), key);
    }

    void codeWindowsShowPrefixAndResult_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Morse, empty") << kMorseEncrypt << ""
                                      << "Morse Encrypted Text: ";
        // An empty input still gives two spaces after the prefix's own one. The "SOS back" row
        // ends in the same two, after the space that follows its last s, because its input ends in
        // a space.
        QTest::newRow("Morse back, empty") << kMorseDecrypt << ""
                                           << "Plain Text:   ";
        QTest::newRow("binary, empty") << kBinaryEncrypt << ""
                                       << "Binary Encrypted Text: ";
        QTest::newRow("binary back, empty") << kBinaryDecrypt << ""
                                            << "Plain Text: ";
        QTest::newRow("SOS") << kMorseEncrypt << "SOS"
                             << "Morse Encrypted Text: ... --- ... ";
        QTest::newRow("SOS back") << kMorseDecrypt << "... --- ... "
                                  << "Plain Text: s o s   ";
        // A line break has no Morse code and shows as [-], with no space after it, unlike a
        // letter's code.
        QTest::newRow("Morse, lines") << kMorseEncrypt << "a\nb"
                                      << "Morse Encrypted Text: .- [-]-... ";
        QTest::newRow("Hi") << kBinaryEncrypt << "Hi"
                            << "Binary Encrypted Text: [1001000][1101001]";
        // Each group is the character's code without leading zeros, so groups differ in length:
        // the line break is 10, written 1010, and "a" is 97, written 1100001.
        QTest::newRow("binary, lines") << kBinaryEncrypt << "a\nb"
                                       << "Binary Encrypted Text: [1100001][1010][1100010]";
        // The line break between the two groups is skipped, so it does not appear in the text.
        QTest::newRow("binary back, lines") << kBinaryDecrypt << "[1100001]\n[1100010]"
                                            << "Plain Text: ab";
    }

    void codeWindowsShowPrefixAndResult()
    {
        QFETCH(QString, which);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        TextCipherWindow *window = open(which);
        QVERIFY(window);
        QCOMPARE(run(window, which, input), shown);
        // A second press replaces the result rather than adding to it.
        testing::press(window, action_of(which));
        QCOMPARE(window->result_label->toPlainText(), shown);
    }

    void pastedResultsKeepTheirPrefix()
    {
        // Binary: the reader takes only the groups, so the prefix does no harm.
        const QString written = run(open(kBinaryEncrypt), kBinaryEncrypt, "Hi");
        QCOMPARE(run(open(kBinaryDecrypt), kBinaryDecrypt, written),
                 QStringLiteral("Plain Text: Hi"));

        // Caesar: the prefix's letters are shifted back as well.
        const QString shifted = run(open(kCaesarEncrypt), kCaesarEncrypt, "Hello", "3");
        // Checked on its own because the next expected text is worked out from it. Three back, C
        // wraps to Z and a wraps to x, so "Caesar" turns into "Zxbpxo", while "Khoor" returns to
        // "Hello".
        QCOMPARE(shifted, QStringLiteral("Caesar Encrypted Text: Khoor"));
        QCOMPARE(run(open(kCaesarDecrypt), kCaesarDecrypt, shifted, "3"),
                 QStringLiteral("Plain Text: Zxbpxo Bkzovmqba Qbuq: Hello"));

        // Morse: the prefix's three words are tokens without a code, a space each.
        const QString code = run(open(kMorseEncrypt), kMorseEncrypt, "SOS");
        // Of the four spaces after the colon, one belongs to "Plain Text: " and three stand for
        // the prefix's words.
        QCOMPARE(run(open(kMorseDecrypt), kMorseDecrypt, code),
                 QStringLiteral("Plain Text:    s o s   "));
    }

    // Looks at both the characters and their format. The Caesar part uses key 26, a full turn of
    // the alphabet, so the mark-up would come out unchanged and active if the box read it as HTML.
    void resultsAreShownAsPlainText()
    {
        // The codes of "<", "b", ">" and "x": the tag is shown, and the x is not bold.
        TextCipherWindow *window = open(kBinaryDecrypt);
        QCOMPARE(run(window, kBinaryDecrypt, "[111100][1100010][111110][1111000]"),
                 QStringLiteral("Plain Text: <b>x"));
        QTextCursor cursor(window->result_label->document());
        // At the end of the document the cursor reports the format of the character before it,
        // here the x, which would be bold if <b> had been taken as a tag.
        cursor.movePosition(QTextCursor::End);
        QCOMPARE(cursor.charFormat().fontWeight(), static_cast<int>(QFont::Normal));

        // So is a Caesar result that looks like mark-up.
        QCOMPARE(run(open(kCaesarEncrypt), kCaesarEncrypt, "<h1>&amp;</h1>", "26"),
                 QStringLiteral("Caesar Encrypted Text: <h1>&amp;</h1>"));
    }

    void surrogateGroupGivesOneLoneUnit()
    {
        TextCipherWindow *window = open(kBinaryDecrypt);
        // The sixteen digits are 0xD800, half of a surrogate pair, which is not a character by
        // itself. It has to come through as that one unit, neither dropped nor replaced.
        const QString shown = run(window, kBinaryDecrypt, "[1101100000000000]");
        QCOMPARE(shown, QStringLiteral("Plain Text: ") + QChar(0xD800));
        // The lone unit can go on into the other windows without harm.
        QCOMPARE(run(open(kBinaryEncrypt), kBinaryEncrypt, QString(QChar(0xD800))),
                 QStringLiteral("Binary Encrypted Text: [1101100000000000]"));
        // One unit without a code gives one [-], the same mark that a line break gets.
        QCOMPARE(run(open(kMorseEncrypt), kMorseEncrypt, QString(QChar(0xD800))),
                 QStringLiteral("Morse Encrypted Text: [-]"));
    }

    void awkwardInputsGiveTheEnginesResult()
    {
        QString long_text;
        // The piece is 27 UTF-16 units long, the emoji counting as two, so the loop stops after
        // 1112 copies, at 30024 units.
        for (int i = 0; long_text.size() < 30000; ++i)
            long_text += QStringLiteral("word\u00E9 \U0001F600\u6F22 [1000001] .- [-] ");
        // In order: null characters around a letter, marks that change the writing direction,
        // surrogate halves in the wrong order, spaces and line separators, thousands of opening
        // brackets before a single closing one, and the long mixed text.
        const QString inputs[] = {
            QString(QChar(u'\0')) + QStringLiteral("a") + QChar(u'\0'),
            QStringLiteral("\u200Fabc\u202E\u05D0\u05D1\u202C"),
            QString(QChar(0xDC00)) + QStringLiteral("x") + QChar(0xD800),
            QStringLiteral("\u00A0\u2028\u2029\t\r\n"),
            QStringLiteral("[") + QString(5000, QLatin1Char('[')) + QStringLiteral("1]"),
            long_text,
        };
        // Gives the expected text straight from the cipher functions. The 7 in the two Caesar
        // entries has to equal the key typed in the loop below.
        const QMap<QString, std::function<QString(const QString &)>> engines{
            {kCaesarEncrypt,
             [](const QString &t) { return "Caesar Encrypted Text: " + cesar(t, 7); }},
            {kCaesarDecrypt,
             [](const QString &t) { return "Plain Text: " + caesar_decrypt(t, 7); }},
            {kMorseEncrypt, [](const QString &t) { return "Morse Encrypted Text: " + morse(t); }},
            {kMorseDecrypt, [](const QString &t) { return "Plain Text: " + decrypt_morse(t); }},
            {kBinaryEncrypt,
             [](const QString &t) { return "Binary Encrypted Text: " + binary(t); }},
            {kBinaryDecrypt, [](const QString &t) { return "Plain Text: " + decrypt_binary(t); }},
        };
        // Each name needs an entry in the map above, since looking up a missing one gives an empty
        // function, and calling that throws. One window takes all the inputs in turn, so a result
        // left over from the input before would show as a mismatch.
        for (const QString &which : kAllWindows) {
            TextCipherWindow *window = open(which);
            QVERIFY(window);
            for (const QString &input : inputs) {
                const QString shown = run(window, which, input, QStringLiteral("7"));
                // The engine sees the box's text as Qt gives it back.
                const QString expected = engines[which](window->plaintext_input->toPlainText());
                // On failure this prints the window's name instead of the texts, which can be tens
                // of thousands of units long.
                QVERIFY2(shown == as_shown(expected), qPrintable(which));
            }
        }
    }

    void backHidesTheWindowAndShowsTheMenu()
    {
        for (const QString &which : kAllWindows) {
            TextCipherWindow *window = open(which);
            QVERIFY(window);
            // Taken from the window, so that the menu checked is the one Back refers to. Closing a
            // menu only hides it, and the pointer is used again after close().
            QWidget *menu = window->parent;
            type_into(window->plaintext_input, QStringLiteral("kept"));
            menu->close();  // the user closed the menu meanwhile
            CIPHERDESK_PRESS(window, "Back");
            QVERIFY(!window->isVisible());
            QVERIFY(menu->isVisible());
            // The window stays in its slot, boxes and all, until the menu replaces it.
            QCOMPARE(slot_of(which), window);
            QCOMPARE(window->plaintext_input->toPlainText(), QStringLiteral("kept"));
        }
    }

    void eachOpeningGivesAFreshWindow()
    {
        TextCipherWindow *first = open(kCaesarEncrypt);
        type_into(first->plaintext_input, QStringLiteral("kept?"));
        TextCipherWindow *second = open(kCaesarEncrypt);
        QVERIFY(second);
        // Empty boxes are the proof of a new window. Comparing addresses would prove little, since
        // a new object can be given the place of a freed one.
        QVERIFY(second->plaintext_input->toPlainText().isEmpty());
        QVERIFY(second->result_label->toPlainText().isEmpty());
        QVERIFY(second->isVisible());
        // A window of the other menu is not affected.
        TextCipherWindow *other = open(kCaesarDecrypt);
        type_into(other->plaintext_input, QStringLiteral("stays"));
        open(kCaesarEncrypt);
        // Read through the slot, so the check also covers the decrypt menu still holding the
        // window that was typed into.
        QCOMPARE(decrypt_menu->caesar_decrypt->plaintext_input->toPlainText(),
                 QStringLiteral("stays"));
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
CIPHERDESK_GUI_TEST_MAIN(TextCipherWindowsTest)
#include "test_text_cipher_windows.moc"
