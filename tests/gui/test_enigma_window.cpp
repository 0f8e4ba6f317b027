// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "app/menu_window.h"
#include "gui_test_support.h"
#include "windows/enigma_window.h"

using namespace cipherdesk;
using namespace cipherdesk::testing;

namespace {

// Drives the Enigma window through its boxes and buttons and checks what its output box and its
// machine then show. The helpers mirror the two steps a user takes: `enter` fills the setting
// boxes, and `set` presses Set Settings, which hands them to the machine. `encrypt` then sends a
// text through and returns the result line. The machine moves on as it enciphers, so tests that
// compare results depend on how many letters each window has already taken. Two windows agree only
// from equal settings and equal counts.
struct Settings {
    QString rotors, reflector, offsets, plugs;
};

// Fills the boxes only. The machine keeps its earlier settings until `set` presses the button, so
// a test that skips `set` still runs on the old ones.
void enter(EnigmaApp &w, const Settings &s)
{
    w.input_rotors->setText(s.rotors);
    w.input_reflector->setText(s.reflector);
    w.input_offsets->setText(s.offsets);
    w.input_plugboard->setText(s.plugs);
}

// Types a text and presses Encrypt; returns the second line of the output box.
QString encrypt(EnigmaApp &w, const QString &text)
{
    w.input_text->setText(text);
    QTest::mouseClick(w.button_encrypt, Qt::LeftButton);
    const QStringList lines = w.output_text->toPlainText().split(QLatin1Char('\n'));
    // The size is tested first, so `lines[0]` is never read from a shorter list. An empty text
    // still passes: "Encrypted Text:\n" splits into two parts, the second empty. Any other shape
    // gives a marker that no expected value equals, so the comparison in the calling test fails
    // there.
    return lines.size() == 2 && lines[0] == QLatin1String("Encrypted Text:")
               ? lines[1]
               : QStringLiteral("<bad output>");
}

void set(EnigmaApp &w)
{
    QTest::mouseClick(w.button_set_settings, Qt::LeftButton);
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in `_data` supplies the rows
// for the slot of the same name. Every test builds its own windows, so none depends on the machine
// position another left behind.
class EnigmaWindowTest : public QObject {
    Q_OBJECT

private slots:
    void buildsItsWidgetsAndShowsItself()
    {
        QWidget opener;
        EnigmaApp w(&opener);
        QVERIFY(w.isVisible());  // shown by its own construction
        QCOMPARE(w.windowTitle(), QStringLiteral("Enigma Machine \U0001F5B6"));
        QCOMPARE(w.geometry().topLeft(), QPoint(100, 100));
        QCOMPARE(w.styleSheet(), QStringLiteral("background-color: #bba484"));
        // `parent` without a call is a member of the window itself, which hides
        // `QObject::parent()`.
        QCOMPARE(w.parent, &opener);
        QCOMPARE(w.label_settings->text(), QStringLiteral("Enigma Machine Settings:"));
        QCOMPARE(w.label_plugboard->text(), QStringLiteral("Plugboard Settings:"));
        QCOMPARE(w.label_input_text->text(), QStringLiteral("Enter text to encrypt or decrypt:"));
        QCOMPARE(w.button_set_settings->text(), QStringLiteral("Set Settings"));
        QCOMPARE(w.button_encrypt->text(), QStringLiteral("Encrypt"));
        QVERIFY(w.input_text->text().isEmpty());
        QVERIFY(w.output_text->toPlainText().isEmpty());
        QCOMPARE(w.output_text->styleSheet(), QStringLiteral("background-color: #d4c5a9"));
        QCOMPARE(w.input_text->maxLength(), 32767);
        QVERIFY(w.findChildren<QPushButton *>().size() == 2);  // no Back button

        // The example settings are valid, in their forms, and reach no machine yet.
        const QStringList rotors = w.input_rotors->text().split(' ');
        QCOMPARE(rotors.size(), 3);
        // A set drops duplicates, so a size of 3 means that no rotor is used twice.
        QCOMPARE(QSet<QString>(rotors.begin(), rotors.end()).size(), 3);
        QCOMPARE(w.input_offsets->text().split(' ').size(), 3);
        const QStringList plugs = w.input_plugboard->text().split(' ');
        QCOMPARE(plugs.size(), 3);
        const QString letters = plugs.join(QString());
        // Six different letters across three entries means that no letter is plugged twice.
        QCOMPARE(QSet<QChar>(letters.begin(), letters.end()).size(), 6);
        QVERIFY(!w.enigma_machine.ready());

        // Widgets stand in order in one column.
        const auto *layout = qobject_cast<QVBoxLayout *>(w.layout());
        QVERIFY(layout);
        QCOMPARE(layout->count(), 11);
        QCOMPARE(layout->itemAt(1)->widget(), w.input_rotors);
        QCOMPARE(layout->itemAt(10)->widget(), w.output_text);

        // Boxes can be told apart by accessibility tools.
        QCOMPARE(w.input_rotors->accessibleName(), QStringLiteral("Rotors"));
        QCOMPARE(w.input_reflector->accessibleName(), QStringLiteral("Reflector"));
        QCOMPARE(w.input_offsets->accessibleName(), QStringLiteral("Offsets"));
        QCOMPARE(w.output_text->accessibleName(), QStringLiteral("Output"));
        QCOMPARE(w.label_plugboard->buddy(), w.input_plugboard);
        QCOMPARE(w.label_input_text->buddy(), w.input_text);
    }

    void encryptBeforeSettings()
    {
        EnigmaApp w(nullptr);
        // Letters need a machine that has been set, so they give ERROR. The next text has no
        // letters and comes back unchanged even without settings.
        QCOMPARE(encrypt(w, QStringLiteral("HELLO")), QStringLiteral("ERROR"));
        QCOMPARE(encrypt(w, QStringLiteral("1 2 3 ! ?")), QStringLiteral("1 2 3 ! ?"));
        QCOMPARE(w.output_text->toPlainText(), QStringLiteral("Encrypted Text:\n1 2 3 ! ?"));
        QCOMPARE(w.input_text->text(), QStringLiteral("1 2 3 ! ?"));  // the field keeps its text
    }

    void roundTripThroughTwoWindowsOfEitherMenu()
    {
        MenuWindow main_window;
        QTest::mouseClick(button(&main_window, "Encrypt \U0001F5B3"), Qt::LeftButton);
        QTest::mouseClick(button(&main_window, "Decrypt \U0001F5B6"), Qt::LeftButton);
        CIPHERDESK_PRESS(main_window.encrypt_menu.get(), "Enigma \U0001F5B6");
        CIPHERDESK_PRESS(main_window.decrypt_menu.get(), "Enigma \U0001F5B6");
        EnigmaApp &a = *main_window.encrypt_menu->enigma_encrypt;
        EnigmaApp &b = *main_window.decrypt_menu->enigma_encrypt;
        // The reflector is accepted in lower case here, while the rotor row "i ii iii" further
        // down is refused. The settings message checked below confirms that these entries were
        // taken.
        const Settings s{"III V I", "c", "7 0 12", "QW ER TY UI"};
        enter(a, s);
        enter(b, s);
        set(a);
        set(b);
        QCOMPARE(a.output_text->toPlainText(), QStringLiteral("Enigma Machine Settings Updated"));
        const QString cipher = encrypt(a, QStringLiteral("Gre\u00DFe aus Rom 123"));
        QCOMPARE(cipher.size(), 18);  // ß became SS
        // Deciphering is the same operation as enciphering, which is why both menus open the same
        // window type. It works only because `b` has the same settings and has enciphered nothing
        // yet, so it starts where `a` started.
        QCOMPARE(encrypt(b, cipher), QStringLiteral("GRESSE AUS ROM 123"));
        // Pressing Encrypt again moves the machine on: the same text, another result.
        QVERIFY(encrypt(a, QStringLiteral("GRESSE")) != cipher.left(6));
    }

    void textsTheMachineCannotTake()
    {
        // Nothing is entered here: pressing Set Settings applies the example settings the window
        // opens with, so this test needs them to be valid.
        EnigmaApp w(nullptr);
        set(w);
        QCOMPARE(encrypt(w, QStringLiteral("ma\u00F1ana")), QStringLiteral("ERROR"));  // Ñ
        QCOMPARE(encrypt(w, QStringLiteral("STOP.")), QStringLiteral("ERROR"));
        // A refused text must not move the machine at all. "STOP." has four good letters before
        // the full stop, yet the count stays 0, so the whole text has to be checked before the
        // first letter is enciphered.
        QCOMPARE(w.enigma_machine.key_presses(), 0u);
        QCOMPARE(encrypt(w, QString()), QString());
        QCOMPARE(w.output_text->toPlainText(), QStringLiteral("Encrypted Text:\n"));
        // Lower-case letters are enciphered as their capitals.
        EnigmaApp twin(nullptr);
        set(twin);
        const QString lower = encrypt(w, QStringLiteral("attack at dawn"));
        // The twin has taken no letters, so the results match only if the two refused texts and
        // the empty one left `w` at its starting position.
        QCOMPARE(lower, encrypt(twin, QStringLiteral("ATTACK AT DAWN")));
        QCOMPARE(lower, lower.toUpper());
    }

    void badSettingsAreReportedAndChangeNothing_data()
    {
        // Each row streams its values in the order of these columns, and the names must match
        // those given to QFETCH. Every row spoils one entry and keeps the others valid, so the
        // message has to name the right box.
        QTest::addColumn<QString>("rotors");
        QTest::addColumn<QString>("reflector");
        QTest::addColumn<QString>("offsets");
        QTest::addColumn<QString>("plugs");
        QTest::addColumn<QString>("message_start");
        QTest::newRow("lower-case numeral") << "i ii iii"
                                            << "B"
                                            << "0 0 0"
                                            << "ZY"
                                            << "ERROR: Rotors";
        QTest::newRow("two rotors") << "I II"
                                    << "B"
                                    << "0 0 0"
                                    << "ZY"
                                    << "ERROR: Rotors";
        QTest::newRow("blank by reflector") << "I II III"
                                            << "B "
                                            << "0 0 0"
                                            << "ZY"
                                            << "ERROR: Reflector";
        QTest::newRow("offset not a number") << "I II III"
                                             << "B"
                                             << "0 zero 0"
                                             << "ZY"
                                             << "ERROR: Offsets";
        QTest::newRow("four offsets") << "I II III"
                                      << "B"
                                      << "0 0 0 0"
                                      << "ZY"
                                      << "ERROR: Offsets";
        // Rotors, reflector and offsets are all good in this row. It would catch a window that
        // applied them before it had read the plugboard.
        QTest::newRow("lower-case plug") << "I II III"
                                         << "B"
                                         << "0 0 0"
                                         << "zy"
                                         << "ERROR: Plugboard";
        QTest::newRow("markup in an entry") << "<b>x</b> I II"
                                            << "B"
                                            << "0 0 0"
                                            << "ZY"
                                            << "ERROR: Rotors";
    }

    void badSettingsAreReportedAndChangeNothing()
    {
        QFETCH(QString, rotors);
        QFETCH(QString, reflector);
        QFETCH(QString, offsets);
        QFETCH(QString, plugs);
        QFETCH(QString, message_start);
        EnigmaApp w(nullptr);
        // The starting settings differ from the rows below, with reflector A against B and plug AB
        // against ZY, so a partly applied entry shows up in the checks after the second `set`.
        enter(w, {"IV V I", "A", "0 0 0", "AB"});
        set(w);
        const QString before = w.enigma_machine.position_1() + w.enigma_machine.reflector_choice();
        enter(w, {rotors, reflector, offsets, plugs});
        set(w);
        QVERIFY2(w.output_text->toPlainText().startsWith(message_start),
                 qPrintable(w.output_text->toPlainText()));
        QCOMPARE(w.enigma_machine.position_1() + w.enigma_machine.reflector_choice(), before);
        QCOMPARE(w.enigma_machine.plugs().size(), 1u);
        QCOMPARE(w.enigma_machine.plugs()[0].first, QChar('A'));
        // Whatever the user typed is shown as typed, never as markup.
        if (rotors.startsWith('<'))
            QVERIFY(w.output_text->toPlainText().contains(QStringLiteral("<b>x</b>")));
    }

    void newSettingsKeepTheCount()
    {
        // After 10 letters and the same settings again, rotor 2 steps after 16 more
        // letters: a 10-letter text still deciphers in the same window, a 20-letter one
        // does not.
        const Settings s{"I II III", "B", "0 0 0", ""};
        // With 20 letters the second pass covers letters 21 to 40 and crosses the step at 26,
        // which the first pass never reached. With 10 it covers 11 to 20 and stays short of it.
        for (const int length : {10, 20}) {
            // A new window for each length starts the count at zero; a shared one would carry the
            // first length's letters into the second.
            EnigmaApp w(nullptr);
            enter(w, s);
            set(w);
            const QString text = QString(length, QLatin1Char('K'));
            const QString cipher = encrypt(w, text);
            set(w);
            const QString back = encrypt(w, cipher);
            if (length == 10)
                QCOMPARE(back, text);
            else
                QVERIFY(back != text);
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output has to be included after it, or the
// meta-object code would be missing at link time.
CIPHERDESK_GUI_TEST_MAIN(EnigmaWindowTest)
#include "test_enigma_window.moc"
