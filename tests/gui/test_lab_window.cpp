// SPDX-License-Identifier: GPL-3.0-or-later
// The Cipher Lab: every way to open it (the cipher windows' "Open in Lab" and Ctrl+L, on
// the tab that fits the window and with its text, the Steps windows' Ctrl+L, the Enigma
// Steps window's "Wartime machine…", `--lab [TAB]`; tests/script_info_options.sh runs the
// program with an unknown tab); the Machine tab's lampboard and rotor windows against the
// published answers, whole messages, and the comparison with this program's rotor
// machine; the Frequencies, Caesar and Identify tabs against hand-worked numbers and the
// analysis layer's, and the cipher windows they open.

#include "actions/text_actions.h"
#include "analysis/caesar_break.h"
#include "analysis/identify.h"
#include "analysis/statistics.h"
#include "app/info_options.h"
#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/lab/cipher_windows.h"
#include "windows/lab/lab_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <type_traits>

using namespace cipherdesk;

namespace {

using Maker = std::function<std::unique_ptr<QWidget>()>;

// Gives a factory, not a widget, so a table of windows can be built without creating one and each
// test makes its own. The null parent makes the window a top-level one, owned by the unique_ptr
// alone.
template <class W> Maker maker()
{
    return [] { return std::make_unique<W>(nullptr); };
}

// Gives a window a text as a user would, and returns what the Lab should study from it.
using Filler = std::function<QString(QWidget *)>;

// One row of the table in cipher_windows(): the data row's tag, how to build the window, the Lab
// tab that "Open in Lab" must pick for it, and how to put a text in it.
struct CipherWindowCase {
    const char *name;
    Maker make;
    ui::LabTab tab;
    // Run once the window is shown. What it returns is compared with the Lab's text under study,
    // so on failure it returns a message, which then shows up in the failed comparison.
    Filler fill;
};

// Fills the plaintext box and presses Encrypt. The returned text is empty on success because this
// helper doesn't know the ciphertext, so it has to be wrapped in with_result(); an empty text
// would fail the test that uses it.
template <class W> Filler encrypting(const QString &input, const QString &key = QString())
{
    return [input, key](QWidget *window) {
        auto *w = static_cast<W *>(window);
        w->plaintext_input->setPlainText(input);
        // Decided at compile time: key_input is only named for windows derived from CaesarWindow,
        // so the template still compiles for a W without that member. For the others the key
        // argument is unused.
        if constexpr (std::is_base_of_v<CaesarWindow, W>)
            w->key_input->setPlainText(key);
        if (!cipherdesk::testing::press(window, QStringLiteral("Encrypt")))
            return QStringLiteral("no button");
        return QString();
    };
}

// Only types the ciphertext and presses nothing. From a decryption window the Lab should study the
// input itself, so the text typed is also the text expected.
template <class W> Filler decrypting(const QString &input)
{
    return [input](QWidget *window) {
        auto *w = static_cast<W *>(window);
        // Windows derived from TextCipherWindow keep their input in plaintext_input, even when it
        // is a ciphertext to decrypt; the AES and RSA decryption windows have a ciphertext_input
        // instead.
        if constexpr (std::is_base_of_v<TextCipherWindow, W>)
            w->plaintext_input->setPlainText(input);
        else
            w->ciphertext_input->setPlainText(input);
        return input;
    };
}

// Expected results worked by hand from the methods' rules.
Filler with_result(const Filler &fill, const QString &result)
{
    // Both values are captured by copy, so the filler stays usable after the table's temporaries
    // are gone. The inner filler runs for its effect on the window, and its own return value is
    // dropped.
    return [fill, result](QWidget *window) {
        fill(window);
        return result;
    };
}

// The expected ciphertext is computed by a second machine instead of being written out. That holds
// only while nothing here changes the window's settings before Encrypt is pressed.
QString enigma_fill(QWidget *window)
{
    auto *w = static_cast<EnigmaApp *>(window);
    w->input_text->setText(QStringLiteral("HELLO"));
    if (!cipherdesk::testing::press(window, QStringLiteral("Encrypt")))
        return QStringLiteral("no button");
    // A fresh machine, as the window's own before "Set Settings", enciphers the same.
    EnigmaEncryptMenu machine;
    // The machine must be a new one for this call: its rotors move as it enciphers, so one that
    // had already been used would give other letters for HELLO.
    return machine.encrypt_text(QStringLiteral("HELLO"));
}

// Checks the shape of the ciphertext and then returns the window's own result, because what
// matters here is that the Lab receives the same text. The key is 32 characters long and the IV is
// 32 hex digits, that is 16 bytes.
QString aes_fill(QWidget *window)
{
    auto *w = static_cast<AESEncryptMenu *>(window);
    w->plaintext_input->setPlainText(QStringLiteral("Meet me at the library at noon."));
    w->key_input->setPlainText(QStringLiteral("a secret key of thirty-two bytes"));
    w->IV_input->setPlainText(QStringLiteral("000102030405060708090a0b0c0d0e0f"));
    if (!cipherdesk::testing::press(window, QStringLiteral("Encrypt")))
        return QStringLiteral("no button");
    // 31 bytes pad to two blocks: 32 bytes, 44 Base64 characters after the words.
    const QString result = w->result_label->toPlainText().mid(20);
    // Both checks are needed: fromBase64 skips characters that are not Base64, so a stray one
    // among the 44 would leave fewer than 32 decoded bytes.
    return result.size() == 44 && QByteArray::fromBase64(result.toLatin1()).size() == 32
               ? result
               : QStringLiteral("not an AES ciphertext: ") + result;
}

// The keys are generated first, since encryption needs them. They are new on each run, so there is
// no fixed ciphertext to compare with; the length is checked and the window's own result becomes
// the expected text.
QString rsa_fill(QWidget *window)
{
    auto *w = static_cast<RSAEncryptMenu *>(window);
    if (!cipherdesk::testing::press(window, QStringLiteral("Generate Keys")))
        return QStringLiteral("no button");
    w->plaintext_input->setPlainText(QStringLiteral("hi"));
    if (!cipherdesk::testing::press(window, QStringLiteral("Encrypt")))
        return QStringLiteral("no button");
    const QString result = w->result_label->toPlainText().mid(20);
    return result.size() == 512 ? result : QStringLiteral("not an RSA ciphertext: ") + result;
}

// The table that drives openInLabFromEveryCipherWindow. It is rebuilt on each call, which is cheap
// as it holds factories and fillers, no windows. A row is known to the test by its index, so both
// callers depend on the same order.
QList<CipherWindowCase> cipher_windows()
{
    using ui::LabTab;
    // The expected texts by hand: with key 3, A becomes D, t becomes w and k becomes n, with the
    // spaces kept. Morse output has a space after each letter, the last included. Binary codes are
    // not padded: H is 72, 1001000, and i is 105, 1101001, but ! is 33, just 100001.
    return {{"Enigma", maker<EnigmaApp>(), LabTab::BreakEnigma, enigma_fill},
            {"Caesar encryption", maker<CaesarEncryptMenu>(), LabTab::Caesar,
             with_result(encrypting<CaesarEncryptMenu>(QStringLiteral("Attack at dawn"),
                                                       QStringLiteral("3")),
                         QStringLiteral("Dwwdfn dw gdzq"))},
            {"Caesar decryption", maker<CaesarDecryptMenu>(), LabTab::Caesar,
             decrypting<CaesarDecryptMenu>(QStringLiteral("Dwwdfn dw gdzq"))},
            {"Morse encryption", maker<MorseEncryptMenu>(), LabTab::Identify,
             with_result(encrypting<MorseEncryptMenu>(QStringLiteral("sos")),
                         QStringLiteral("... --- ... "))},
            {"Morse decryption", maker<MorseDecryptMenu>(), LabTab::Identify,
             decrypting<MorseDecryptMenu>(QStringLiteral("... --- ..."))},
            {"Binary encryption", maker<BinaryEncryptMenu>(), LabTab::Identify,
             with_result(encrypting<BinaryEncryptMenu>(QStringLiteral("Hi!")),
                         QStringLiteral("[1001000][1101001][100001]"))},
            {"Binary decryption", maker<BinaryDecryptMenu>(), LabTab::Identify,
             decrypting<BinaryDecryptMenu>(QStringLiteral("[1000001] [1000010]"))},
            {"AES encryption", maker<AESEncryptMenu>(), LabTab::Identify, aes_fill},
            {"AES decryption", maker<AESDecryptMenu>(), LabTab::Identify,
             decrypting<AESDecryptMenu>(QStringLiteral("q83vEjRWeJA="))},
            {"RSA encryption", maker<RSAEncryptMenu>(), LabTab::Identify, rsa_fill},
            {"RSA decryption", maker<RSADecryptMenu>(), LabTab::Identify,
             decrypting<RSADecryptMenu>(QStringLiteral("00ff"))}};
}

// Shortcuts such as Ctrl+L work only in the active window, so tests call this before they send
// keys. It waits for the window system and returns false if the window is not active when the wait
// times out.
bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Closes the Lab, as the user would, and lets it be deleted.
void close_lab()
{
    // With no Lab open there is nothing to close, so this can be called at any time, also twice in
    // a row.
    if (ui::LabWindow *lab = ui::lab_window())
        lab->close();
    // Deferred deletes normally wait for control to return to the event loop, which doesn't happen
    // in the middle of a test. Sending them here makes sure that the next open_lab() builds a new
    // window instead of finding the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// True only if the Lab exists, is visible, has its title and shows the given tab. The null check
// comes first, so it is also a plain false when there is no Lab.
bool lab_open_on(ui::LabTab tab)
{
    ui::LabWindow *lab = ui::lab_window();
    return lab && lab->isVisible() && lab->windowTitle() == QLatin1String("Cipher Lab") &&
           lab->current_tab() == tab;
}

// Checks the page widget as well as the tab's number, which ties LabTab::Machine to the page that
// really holds the machine.
bool lab_open_on_machine()
{
    return lab_open_on(ui::LabTab::Machine) &&
           ui::lab_window()->tabs->currentWidget() == ui::lab_window()->machine_tab;
}

// Starts from a new Lab, so no chosen key, setting or text is left from an earlier step. The
// returned pointer is good until the next close_lab().
ui::LabWindow *fresh_lab(ui::LabTab tab, const QString &text)
{
    close_lab();
    ui::LabWindow *lab = ui::open_lab(tab);
    lab->text_under_study->setPlainText(text);
    QCoreApplication::processEvents();  // the tab follows the text once the events are handled
    return lab;
}

// Keeps one text for each action, separators included, so an index found in this list can be used
// on the action list too.
QStringList texts_of(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        texts << a->text();
    return texts;
}

// Gives the Machine tab with its starting settings. Several tests rely on them without setting
// anything: rotors I II III, reflector B and the windows at AAA.
ui::MachineTab *fresh_machine_tab()
{
    close_lab();
    return ui::open_lab(ui::LabTab::Machine)->machine_tab;
}

// Reads the windows from left to right: slot 1 is the left rotor, slot 3 the right one. letter()
// counts from 0 for A, so 24 reads as Y. Slot 0 is not read.
QString wheels_shown(const ui::MachineTab *tab)
{
    QString letters;
    for (std::size_t k = 1; k < 4; ++k)
        letters += QChar(u'A' + tab->rotor_windows[k]->letter());
    return letters;
}

}  // namespace

// The tests share one piece of state, the program's single Lab window, reached through
// ui::lab_window(). Each test therefore opens its own Lab and cleanup() closes it, so the tests
// don't depend on their order. The _data slots supply the rows for the slot of the same name,
// which Qt Test runs once for each row.
class TestLabWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each row, also when a check has failed and left the test early.
    // That is why it looks for a menu that may still be open and doesn't count on the test to have
    // closed it.
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        close_lab();
    }

    // Only the index goes into the data table; the test looks up the factory and the filler
    // itself.
    void openInLabFromEveryCipherWindow_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cipher_windows().size(); ++i)
            QTest::newRow(cipher_windows().at(i).name) << i;
    }

    // The order matters: the menu and the empty window are tried first, then the window gets its
    // text and Ctrl+L is tried from widget after widget, and the Steps window comes last with a
    // new Lab.
    void openInLabFromEveryCipherWindow()
    {
        QFETCH(int, index);
        const CipherWindowCase c = cipher_windows().at(index);
        const std::unique_ptr<QWidget> window = c.make();
        window->show();
        QVERIFY(activate(window.get()));
        auto *entry = window->findChild<ui::StepsEntry *>();
        QVERIFY(entry);
        // Counted before any menu or Steps window exists. The last check compares with it, to show
        // that none of them stays behind as a child of the window.
        const int own_widgets = window->findChildren<QWidget *>().size();

        // The result box's menu: "Open in Lab" with Ctrl+L right after "Show Steps".
        QTextEdit *box = nullptr;
        // The box is found by its accessible name, as a screen reader would know it. It is called
        // "Result" in some windows and "Output" in others, so both are tried.
        for (QTextEdit *b : window->findChildren<QTextEdit *>())
            if (b->accessibleName() == QLatin1String("Result") ||
                b->accessibleName() == QLatin1String("Output"))
                box = b;
        QVERIFY(box);
        const QPoint inside = box->viewport()->rect().center();
        // A text edit is a scroll area and receives its mouse events through the viewport, so the
        // event goes there, in the viewport's coordinates. The menu has to be open when sendEvent
        // returns; a menu that ran its own event loop would block the test here.
        QContextMenuEvent right_click(QContextMenuEvent::Mouse, inside,
                                      box->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(box->viewport(), &right_click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QStringList entries = texts_of(menu->actions());
        // indexOf gives -1 when the entry is missing. Asking for more than 0 also requires other
        // entries before "Show Steps", so the Lab's entry is added to the usual menu and doesn't
        // replace it.
        const int steps_at = entries.indexOf(QStringLiteral("Show Steps"));
        QVERIFY(steps_at > 0);
        QCOMPARE(entries.value(steps_at + 1), QStringLiteral("Open in Lab"));
        // The position comes from the list of texts, which has the same order and length as
        // actions().
        QAction *open = menu->actions().at(steps_at + 1);
        QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        // A window with no text yet leaves the text under study as it is.
        ui::open_lab(ui::LabTab::Machine)->text_under_study->setPlainText(QStringLiteral("kept"));
        // Opening the Lab may have taken the activation away, so the cipher window is made active
        // again before its menu entry is used.
        QVERIFY(activate(window.get()));
        // The entry is triggered before the menu is closed, because closing may delete the menu
        // and its actions with it.
        open->trigger();
        menu->close();
        QVERIFY(lab_open_on(c.tab));
        ui::LabWindow *lab = ui::lab_window();
        // The Lab has no parent, so it isn't deleted along with the cipher window that opened it.
        QVERIFY(!lab->parentWidget());
        QCOMPARE(lab->text_under_study->toPlainText(), QStringLiteral("kept"));

        // Ctrl+L from any widget of the window: the same Lab, brought back, on the tab
        // that fits the window and with the window's text.
        const QString text = c.fill(window.get());
        // An empty text would make the comparisons below pass without anything being handed over.
        // It would also mean that a filler was used without its expected result.
        QVERIFY(!text.isEmpty());
        // The shortcut must work wherever the focus is, also in a text box that handles keys
        // itself. So each visible widget that Tab can reach gets the focus and the key in turn.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window.get()))
                continue;
            // The Lab is put in a state that differs from the expected one in three ways: hidden,
            // on the Machine tab, which no row of the table expects, and without text. The checks
            // can then pass only through this key press and not through what the last round left.
            lab->hide();
            lab->show_tab(ui::LabTab::Machine);
            lab->text_under_study->clear();
            QVERIFY(activate(window.get()));
            w->setFocus();
            QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
            // The message gives the widget's class, since the row's name alone doesn't tell which
            // widget swallowed the key.
            QVERIFY2(lab_open_on(c.tab), w->metaObject()->className());
            // The same pointer as before: Ctrl+L brings the existing Lab back and doesn't build a
            // second one.
            QCOMPARE(ui::lab_window(), lab);
            QCOMPARE(lab->text_under_study->toPlainText(), text);
        }

        // And from the window's Steps window, on the Machine tab with the text kept.
        close_lab();
        // The Lab was closed just before, so this part starts without one and the key has to open
        // it.
        entry->show_steps();
        QWidget *steps = entry->steps_window();
        QVERIFY(activate(steps));
        QTest::keyClick(steps, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(lab_open_on_machine());
        // The new Lab has no text of its own, and the cipher window still has one. An empty box
        // shows that the Steps window hands over no text.
        QVERIFY(ui::lab_window()->text_under_study->toPlainText().isEmpty());
        // The Steps window goes away only with its deferred delete, so that has to run before the
        // widgets are counted again.
        steps->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QWidget *>().size(), own_widgets);
    }

    // The Enigma Steps window hands its rotors, reflector and plugs to the wartime machine:
    // this program's rotor 1 is the right rotor, so the order turns round.
    void wartimeMachineFromTheEnigmaStepsWindow()
    {
        // "III I V" lists this program's rotors 1 to 3. With rotor 1 on the right, the wartime
        // order from left to right is V I III, which is what the three wheel boxes must show.
        EnigmaApp window(nullptr);
        window.input_rotors->setText(QStringLiteral("III I V"));
        window.input_reflector->setText(QStringLiteral("C"));
        window.input_plugboard->setText(QStringLiteral("AV BS"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Set Settings"));
        // Enciphering HELLO moves the window's rotors. The windows are still expected at AAA
        // below, so the hand-over takes the wiring settings and not the positions reached.
        window.input_text->setText(QStringLiteral("HELLO"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Encrypt"));
        window.steps_entry->show_steps();
        QWidget *steps = window.steps_entry->steps_window();
        CIPHERDESK_PRESS(steps, QStringLiteral("Wartime machine\u2026"));
        QVERIFY(lab_open_on_machine());

        ui::MachineTab *tab = ui::lab_window()->machine_tab;
        QCOMPARE(tab->model_box->currentText(), QStringLiteral("Enigma I"));
        QCOMPARE(tab->wheel_boxes[1]->currentText(), QStringLiteral("V"));
        QCOMPARE(tab->wheel_boxes[2]->currentText(), QStringLiteral("I"));
        QCOMPARE(tab->wheel_boxes[3]->currentText(), QStringLiteral("III"));
        QCOMPARE(tab->reflector_box->currentText(), QStringLiteral("C"));
        QCOMPARE(tab->plugs_box->text(), QStringLiteral("AV BS"));
        QCOMPARE(wheels_shown(tab), QStringLiteral("AAA"));
        for (std::size_t k = 1; k < 4; ++k)
            QCOMPARE(tab->ring_boxes[k]->currentIndex(), 0);
        // machine() has no value when the engine refuses the settings, so this shows that the
        // settings handed over work together and are not just text in the boxes.
        QVERIFY(tab->machine().has_value());
        steps->close();
    }

    // "refused" means an error is expected, "lab" that a Lab is asked for. In the rows where the
    // first is true or the second false, the tab is only a filler, as the test returns before it
    // reads it.
    void labOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("lab");
        QTest::addColumn<int>("tab");
        const int machine = int(ui::LabTab::Machine);
        QTest::newRow("no --lab") << QStringList{} << false << false << machine;
        QTest::newRow("--lab alone")
            << QStringList{QStringLiteral("--lab")} << false << true << machine;
        const std::pair<const char *, ui::LabTab> named[] = {
            {"machine", ui::LabTab::Machine},
            {"frequencies", ui::LabTab::Frequencies},
            {"caesar", ui::LabTab::Caesar},
            {"identify", ui::LabTab::Identify}};
        // Each name is tried in both spellings, as a separate argument and after an equals sign.
        for (const auto &[name, tab] : named) {
            QTest::addRow("--lab %s", name)
                << QStringList{QStringLiteral("--lab"), QString::fromLatin1(name)} << false << true
                << int(tab);
            QTest::addRow("--lab=%s", name)
                << QStringList{QStringLiteral("--lab=") + QString::fromLatin1(name)} << false
                << true << int(tab);
        }
        // An option that follows --lab is not taken for a tab's name, so this counts as --lab
        // alone and opens the Machine tab.
        QTest::newRow("a Qt option after --lab")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("-style"),
                           QStringLiteral("Fusion")}
            << false << true << machine;
        QTest::newRow("--lab after a Qt option")
            << QStringList{QStringLiteral("-style"), QStringLiteral("Fusion"),
                           QStringLiteral("--lab"), QStringLiteral("caesar")}
            << false << true << int(ui::LabTab::Caesar);
        // Unlike a bare --lab, an equals sign promises a name, so an empty one is refused.
        QTest::newRow("--lab= with no name")
            << QStringList{QStringLiteral("--lab=")} << true << false << machine;
        // A near miss is refused too: names are not completed or guessed.
        QTest::newRow("not a tab")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("frequency")} << true << false
            << machine;
        QTest::newRow("a tab's name in capitals")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("CAESAR")} << true << false
            << machine;
    }

    // The reading has three outcomes: an error, a value that is empty because no Lab was asked
    // for, and a value that holds a tab. They are checked in that order, since each later step may
    // only read what the earlier one has found to be there.
    void labOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        QFETCH(bool, lab);
        QFETCH(int, tab);
        // Holds the characters that argv only points to, so it has to live as long as argv and is
        // filled completely before the pointers are taken. The first entry stands for the
        // program's name, as in main().
        std::vector<QByteArray> bytes{QByteArrayLiteral("cipherdesk")};
        for (const QString &a : arguments)
            bytes.push_back(a.toLocal8Bit());
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        const auto read = requested_lab_tab(int(argv.size()), argv.data());
        QCOMPARE(!read, refused);
        if (refused) {
            // The message names every tab.
            for (const char *name : {"machine", "frequencies", "caesar", "identify"})
                QVERIFY(read.error().text.contains(QLatin1String(name)));
            // A refused reading has an error and no value, so the checks below must not run.
            return;
        }
        QCOMPARE(read.value().has_value(), lab);
        if (!lab)
            return;
        QCOMPARE(int(*read.value()), tab);
        // And the Lab opens on that tab.
        close_lab();
        // Uses the tab that was read, not the expected one, so the path from the argument to the
        // open page is followed to its end.
        ui::open_lab(*read.value());
        QVERIFY(lab_open_on(ui::LabTab(tab)));
    }

    // Known answers of the wartime Enigma I, typed on the lampboard: rotors I II III,
    // reflector B, no plugs.
    void lampboardLightsThePublishedLetters_data()
    {
        QTest::addColumn<QString>("rings");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("lamps");
        QTest::addColumn<QString>("windows_after");
        // The right rotor turns before each letter, so five presses take it from A to F. It
        // doesn't pass its notch at V, and the other two stay at A. No lamp is an A: the reflector
        // never sends a letter back to itself.
        QTest::newRow("rings AAA, start AAA") << "A A A"
                                              << "AAA"
                                              << "BDZGO"
                                              << "AAF";
        // Other ring settings change the lamps but not the windows: the rings shift the wiring
        // against the letters, while the stepping follows the letters in the windows. So the
        // windows end at AAF here as well.
        QTest::newRow("rings BBB, start AAA") << "B B B"
                                              << "AAA"
                                              << "EWTYX"
                                              << "AAF";
        // From M E U the middle rotor starts at its notch E: the first press double-steps
        // (N F V), the second meets the right rotor's notch V (N G W), then N G X, Y, Z.
        QTest::newRow("rings AAA, start MEU") << "A A A"
                                              << "MEU"
                                              << "GDXTZ"
                                              << "NGZ";
    }

    // Goes through three ways of entering a letter, lower case keys, a click on a drawn key and
    // capital keys, and expects the machine to treat them alike.
    void lampboardLightsThePublishedLetters()
    {
        QFETCH(QString, rings);
        QFETCH(QString, start);
        QFETCH(QString, lamps);
        QFETCH(QString, windows_after);
        ui::MachineTab *tab = fresh_machine_tab();
        tab->set_settings(wartime::Model::I, QStringLiteral("I II III"), QStringLiteral("B"), rings,
                          start, QString());
        QCOMPARE(wheels_shown(tab), start);
        QVERIFY(activate(ui::lab_window()));
        // The lampboard itself takes the typing, so it needs the focus, and the Lab must be the
        // active window by then.
        tab->lampboard->setFocus();
        QTest::keyClicks(tab->lampboard, QStringLiteral("aaaaa"));
        QCOMPARE(tab->keys_box->text(), QStringLiteral("AAAAA"));
        QCOMPARE(tab->lamps_box->text(), lamps);
        // The lamp that stays lit is the last letter's, counted from 0 for A: after BDZGO it is O,
        // number 14.
        QCOMPARE(tab->lampboard->lit(), std::optional<int>(lamps.back().unicode() - u'A'));
        QCOMPARE(wheels_shown(tab), windows_after);

        // The drawn keys do the same, and the boxes go on in groups of five.
        QTest::mouseClick(tab->lampboard, Qt::LeftButton, Qt::NoModifier,
                          tab->lampboard->key_centre(0));
        QCOMPARE(tab->keys_box->text(), QStringLiteral("AAAAA A"));
        // Six letters and the space after the first five.
        QCOMPARE(tab->lamps_box->text().size(), 7);

        // Back to start: the next five presses light the same lamps again.
        CIPHERDESK_PRESS(tab, QStringLiteral("&Back to start"));
        QCOMPARE(wheels_shown(tab), start);
        // Clear empties the boxes, so the lamps box then holds the second run alone. It must leave
        // the wheels at the start position, or the same lamps wouldn't light again.
        CIPHERDESK_PRESS(tab, QStringLiteral("Cl&ear"));
        QTest::keyClicks(tab->lampboard, QStringLiteral("AAAAA"));
        QCOMPARE(tab->lamps_box->text(), lamps);
    }

    // The double step, as the windows show it: I II III from A D U.
    void rotorWindowsShowTheDoubleStep()
    {
        ui::MachineTab *tab = fresh_machine_tab();
        tab->set_settings(wartime::Model::I, QStringLiteral("I II III"), QStringLiteral("B"),
                          QString(), QStringLiteral("ADU"), QString());
        // Rotor III on the right has its notch at V, rotor II in the middle at E. The first press
        // takes U to V. The second moves the right rotor off V, which carries the middle one from
        // D to E. The third finds the middle rotor on its notch, so it steps again and takes the
        // left one from A to B. After that only the right rotor moves.
        const QStringList expected = {QStringLiteral("ADV"), QStringLiteral("AEW"),
                                      QStringLiteral("BFX"), QStringLiteral("BFY"),
                                      QStringLiteral("BFZ")};
        for (const QString &windows : expected) {
            // Key 0 is A. Any other key would do, as the stepping doesn't depend on the letter
            // pressed.
            tab->press_key(0);
            QCOMPARE(wheels_shown(tab), windows);
        }
        // The path drawing tells the last letter's steps and its way through.
        const QString said = tab->path_drawing->accessibleDescription();
        QVERIFY2(said.contains(QStringLiteral("right (every key press)")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("plugboard")), qPrintable(said));
    }

    // Turning a window by hand: Up and Down, a click, the mouse wheel; the notch is named.
    void rotorWindowsTurnByHand()
    {
        // The moves build on each other, each check starting from the position the last one left:
        // AAB, then AAA, BAA and BAY.
        ui::MachineTab *tab = fresh_machine_tab();
        QVERIFY(activate(ui::lab_window()));
        ui::RotorWindow *right = tab->rotor_windows[3];
        right->setFocus();
        // Up goes forward and Down back: A, B, C, then B again.
        QTest::keyClick(right, Qt::Key_Up);
        QTest::keyClick(right, Qt::Key_Up);
        QTest::keyClick(right, Qt::Key_Down);
        QCOMPARE(wheels_shown(tab), QStringLiteral("AAB"));
        // A click near the lower edge turns the rotor back by one, here from B to A; the click
        // near the upper edge of the left window below turns that one forward.
        QTest::mouseClick(right, Qt::LeftButton, Qt::NoModifier,
                          QPoint(right->width() / 2, right->height() - 4));
        QCOMPARE(wheels_shown(tab), QStringLiteral("AAA"));
        QTest::mouseClick(tab->rotor_windows[1], Qt::LeftButton, Qt::NoModifier,
                          QPoint(tab->rotor_windows[1]->width() / 2, 4));
        QCOMPARE(wheels_shown(tab), QStringLiteral("BAA"));
        const QPointF at(right->width() / 2.0, right->height() / 2.0);
        // One notch of a mouse wheel is 120 units, so -240 is two notches and turns the rotor back
        // twice: from A past Z to Y. It wraps round and doesn't stop at A.
        QWheelEvent wheel(at, QPointF(right->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(right, &wheel);
        QCOMPARE(wheels_shown(tab), QStringLiteral("BAY"));
        // The engine's own position must follow the drawn window: slot 3 is the right rotor, and
        // 24 is Y.
        QVERIFY(tab->machine() && tab->machine()->windows()[3] == 24);
        QVERIFY(right->accessibleDescription().contains(QStringLiteral("notch at V")));
        // A hand-set window is the new start.
        tab->press_key(0);
        // Before the key press the right window stood at Y. Going back must end there and not at
        // the AAA the tab opened with.
        CIPHERDESK_PRESS(tab, QStringLiteral("&Back to start"));
        QCOMPARE(wheels_shown(tab), QStringLiteral("BAY"));
    }

    // Whole published messages, deciphered from the text under study.
    void encipherGivesThePublishedPlaintext_data()
    {
        // The model travels as an int, a type the data table can hold without more ado, and is
        // cast back in the test.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("rotors");
        QTest::addColumn<QString>("reflector");
        QTest::addColumn<QString>("rings");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("plugs");
        QTest::addColumn<QString>("ciphertext");
        QTest::addColumn<QString>("plaintext");
        // The rings are given as numbers here, counted from 1, so 02 is B; the row after it gives
        // letters. Both ways of writing them have to be read.
        QTest::newRow("1941, Enigma I")
            << int(wartime::Model::I) << "II IV V"
            << "B"
            << "02 21 12"
            << "BLA"
            << "AV BS CG DL FU HZ IN KM OW RX"
            << "EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT "
               "TDEIS MDICA GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP "
               "RKLKA YUPAD TXQSP INQMA TLPIF SVKDA SCTAC DPBOP VHJK"
            << "AUFKL XABTE ILUNG XVONX KURTI NOWAX KURTI NOWAX NORDW ESTLX SEBEZ XSEBE ZXUAF "
               "FLIEG ERSTR ASZER IQTUN GXDUB ROWKI XDUBR OWKIX OPOTS CHKAX OPOTS CHKAX UMXEI "
               "NSAQT DREIN ULLXU HRANG ETRET ENXAN GRIFF XINFX RGTX";
        // The M4 has a fourth rotor, Beta, at the far left, so rotors, rings and start position
        // have four entries each. Only the right-hand ring is turned, to V.
        QTest::newRow("1942, M4")
            << int(wartime::Model::M4) << "Beta II IV I"
            << "B"
            << "A A A V"
            << "VJNA"
            << "AT BL DF GJ HM NW OP QY RZ VX"
            << "NCZWV USXPN YMINH ZXMQX SFWXW LKJAH SHNMC OCCAK UQPMK CSMHK SEINJ USBLK IOSXC "
               "KUBHM LLXCS JUSRR DVKOH ULXWC CBGVL IYXEO AHXRH KKFVD REWEZ LXOBA FGYUJ QUKGR "
               "TVUKA MEURB VEKSU HHVOY HABCJ WMAKL FKLMY FVNRI ZRVVR TKOFD ANJMO LBGFF LEOPR "
               "GTFLV RHOWO PBEKV WMUQF MPWPA RMFHA GKXII BG"
            << "VONVO NJLOO KSJHF FTTTE INSEI NSDRE IZWOY YQNNS NEUNI NHALT XXBEI ANGRI FFUNT "
               "ERWAS SERGE DRUEC KTYWA BOSXL ETZTE RGEGN ERSTA NDNUL ACHTD REINU LUHRM ARQUA "
               "NTONJ OTANE UNACH TSEYH SDREI YZWOZ WONUL GRADY ACHTS MYSTO SSENA CHXEK NSVIE "
               "RMBFA ELLTY NNNNN NOOOV IERYS ICHTE INSNU LL";
    }

    // An Enigma deciphers by enciphering again with the same settings, so the same button serves
    // for both. The result is compared with its groups of five, so the grouping is checked too.
    void encipherGivesThePublishedPlaintext()
    {
        QFETCH(int, model);
        QFETCH(QString, rotors);
        QFETCH(QString, reflector);
        QFETCH(QString, rings);
        QFETCH(QString, start);
        QFETCH(QString, plugs);
        QFETCH(QString, ciphertext);
        QFETCH(QString, plaintext);
        ui::MachineTab *tab = fresh_machine_tab();
        tab->set_settings(static_cast<wartime::Model>(model), rotors, reflector, rings, start,
                          plugs);
        // Checked before the message is enciphered, so a refused setting fails with the tab's own
        // explanation and not with a long text that doesn't match.
        QVERIFY2(tab->machine().has_value(), qPrintable(tab->status->text()));
        ui::lab_window()->text_under_study->setPlainText(ciphertext);
        CIPHERDESK_PRESS(tab, QStringLiteral("E&ncipher"));
        QCOMPARE(tab->encipher_result->toPlainText(), plaintext);
    }

    // A setting the engine refuses is named, and nothing is enciphered.
    void refusedSettingIsNamed()
    {
        ui::MachineTab *tab = fresh_machine_tab();
        // A can't be joined to both B and C. The tab checks a box as soon as its text changes; no
        // button has to be pressed first.
        tab->plugs_box->setText(QStringLiteral("AB AC"));
        QVERIFY(!tab->machine());
        QVERIFY2(tab->status->text().contains(QLatin1Char('A')), qPrintable(tab->status->text()));
        ui::lab_window()->text_under_study->setPlainText(QStringLiteral("HELLO"));
        CIPHERDESK_PRESS(tab, QStringLiteral("E&ncipher"));
        QVERIFY(!tab->encipher_result->toPlainText().contains(QStringLiteral("HELLO")));
        tab->press_key(0);
        // Without a machine a key press lights nothing and records nothing.
        QVERIFY(tab->lamps_box->text().isEmpty());
        tab->plugs_box->setText(QStringLiteral("AB"));
        // A corrected box brings the machine back at once; the refusal leaves nothing to reset.
        QVERIFY(tab->machine());
    }

    // Worked by hand (and checked with a model of both machines written apart from the
    // program): with rotors I II III and reflector B, the letters of "ei fb-a" give FOUCB
    // on this program's machine and FOUCO on the wartime one; the first four agree.
    void compareMarksTheFirstDifference()
    {
        // Uses the tab's starting settings. The text also checks what gets compared: the letters
        // alone, as capitals, so "ei fb-a" is read as EIFBA and the space and the hyphen are not
        // counted.
        ui::MachineTab *tab = fresh_machine_tab();
        ui::lab_window()->text_under_study->setPlainText(QStringLiteral("ei fb-a"));
        CIPHERDESK_PRESS(tab, QStringLiteral("&Compare"));
        QCOMPARE(tab->compare_ours->toPlainText(), QStringLiteral("FOUCB"));
        QCOMPARE(tab->compare_wartime->toPlainText(), QStringLiteral("FOUCO"));
        QVERIFY(tab->compare_ours->accessibleDescription().endsWith(
            QStringLiteral("Letters that differ: 5.")));
        // The marked letter is the fifth, in both boxes.
        QVERIFY(!tab->compare_ours->toHtml().contains(QStringLiteral(">F</span>")));
        // A letter that differs is marked by a span of its own, so the closing tag comes right
        // after it. F agrees in both results and must not be marked this way.
        QVERIFY(tab->compare_ours->toHtml().contains(QStringLiteral(">B</span>")));
        QVERIFY(tab->compare_wartime->toHtml().contains(QStringLiteral(">O</span>")));
        const QString why = tab->compare_reason->toPlainText();
        QVERIFY2(why.startsWith(QStringLiteral("1 of 5 letters differ. Letter 5: ")),
                 qPrintable(why));
        // Before letter 5 the wartime right rotor has turned five times (to F), this
        // program's rotor 1 four times.
        QVERIFY2(why.contains(QStringLiteral("stood at F")), qPrintable(why));
        // The two counts differ by one because the wartime rotor turns before a letter is
        // enciphered and this program's turns after it.
        QVERIFY2(why.contains(QStringLiteral("had turned 4 times")), qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("rotors I, II, III are wired differently")),
                 qPrintable(why));
    }

    // The middle rotor first steps at letter 22 (the right rotor III passes V), and the
    // double step comes at letter 101, once the middle rotor II has reached its notch E.
    void compareTellsTheWartimeStepping()
    {
        // The right rotor starts at A and shows V after 21 letters, so letter 22 carries the
        // middle rotor from A to B. A full turn of 26 letters lies between its steps: C at 48, D
        // at 74, E at 100. On its notch it steps again with the next letter, 101, and takes the
        // left rotor along.
        ui::MachineTab *tab = fresh_machine_tab();
        // 110 letters, enough to go past letter 101.
        ui::lab_window()->text_under_study->setPlainText(QString(110, QLatin1Char('a')));
        CIPHERDESK_PRESS(tab, QStringLiteral("&Compare"));
        const QString why = tab->compare_reason->toPlainText();
        QVERIFY2(why.contains(QStringLiteral("first steps at letter 22, when the right rotor "
                                             "passes its notch at V")),
                 qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("At letter 101 comes the double step")),
                 qPrintable(why));
        // The box shows groups of five, so the spaces are taken out before the comparison with the
        // known letters for a long run of A.
        QVERIFY(tab->compare_wartime->toPlainText()
                    .remove(QLatin1Char(' '))
                    .startsWith(QStringLiteral("BDZGOWCXLTKSBTMCDLPBMUQOFXYHCX")));
    }

    void compareRefusesWhatThisProgramsMachineLacks_data()
    {
        // The last column is a word that the explanation must contain, so each row is refused for
        // its own reason and not just refused.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("rotors");
        QTest::addColumn<QString>("named");
        QTest::newRow("M4") << int(wartime::Model::M4) << "Beta I II III"
                            << "thin";
        QTest::newRow("rotor VI") << int(wartime::Model::M3) << "VI II III"
                                  << "rotor VI";
    }

    void compareRefusesWhatThisProgramsMachineLacks()
    {
        QFETCH(int, model);
        QFETCH(QString, rotors);
        QFETCH(QString, named);
        ui::MachineTab *tab = fresh_machine_tab();
        tab->set_settings(static_cast<wartime::Model>(model), rotors, QStringLiteral("B"),
                          QString(), QString(), QString());
        // The settings themselves are good ones for a wartime machine. What is refused below is
        // therefore the comparison, not the setting.
        QVERIFY(tab->machine());
        ui::lab_window()->text_under_study->setPlainText(QStringLiteral("AAAAA"));
        CIPHERDESK_PRESS(tab, QStringLiteral("&Compare"));
        QVERIFY2(tab->compare_reason->toPlainText().contains(named),
                 qPrintable(tab->compare_reason->toPlainText()));
        // The wartime result could be worked out, but it is not shown on its own when there is
        // nothing to hold against it.
        QVERIFY(tab->compare_wartime->toPlainText().isEmpty());
    }

    // "Hello, World!" worked by hand: H E L L O W O R L D, L three times, O twice, so the
    // index of coincidence is (3*2 + 2*1) / (10*9) = 0.0889; the nine bigrams and eight
    // trigrams each come once, listed alphabetically. The expected counts and chi-squared
    // are the language tables', as the analysis layer gives them.
    void frequenciesTabShowsTheTextsNumbers()
    {
        // The comma, the space and the exclamation mark are dropped before anything is counted, so
        // pairs run across the gap between the words: OW is the end of Hello and the start of
        // World.
        ui::LabWindow *lab = fresh_lab(ui::LabTab::Frequencies, QStringLiteral("Hello, World!"));
        ui::FrequenciesTab *tab = lab->frequencies_tab;
        QCOMPARE(tab->letters_box->text(), QStringLiteral("10"));
        QCOMPARE(tab->coincidence_box->text(), QStringLiteral("0.0889"));
        QCOMPARE(tab->bigrams_box->text(),
                 QStringLiteral("EL 1, HE 1, LD 1, LL 1, LO 1, OR 1, OW 1, RL 1, WO 1"));
        QCOMPARE(tab->trigrams_box->text(),
                 QStringLiteral("ELL 1, HEL 1, LLO 1, LOW 1, ORL 1, OWO 1, RLD 1, WOR 1"));
        // One value for each letter of the alphabet, by position from 0 for A, also for letters
        // that don't occur.
        const std::vector<double> counts = tab->counts_chart->data().values;
        QCOMPARE(counts.size(), std::size_t(26));
        QCOMPARE(counts[11], 3.0);  // L
        QCOMPARE(counts[14], 2.0);  // O
        QCOMPARE(counts[0], 0.0);   // A

        // The same text is measured against both languages. The counts stay as they are; the
        // expected counts, chi-squared, the language's coincidence and the chart's wording have to
        // change.
        for (const analysis::Language language :
             {analysis::Language::English, analysis::Language::German}) {
            tab->language_box->setCurrentIndex(language == analysis::Language::German ? 1 : 0);
            QCoreApplication::processEvents();
            const analysis::LanguageModel &model = analysis::language_model(language);
            const analysis::LetterCounts letters =
                analysis::count_letters(analysis::letters_of(QStringLiteral("Hello, World!")));
            QCOMPARE(tab->chi_squared_box->text(),
                     QString::number(analysis::chi_squared(letters, model), 'f', 2));
            // Position 4 is E. The expected count is the number of letters in the text, 10, times
            // the letter's share in the language.
            QCOMPARE(tab->counts_chart->data().expected.at(4), 10 * model.letter_share[4]);
            // The chance that two letters drawn from the language are the same is the sum of the
            // squared shares. For random letters each share is 1/26, which gives 1/26 again, or
            // 0.0385.
            double ioc = 0;
            for (const double share : model.letter_share)
                ioc += share * share;
            const QString said = tab->coincidence_chart->accessibleDescription();
            QVERIFY2(said.contains(QStringLiteral("this text 0.0889")), qPrintable(said));
            QVERIFY2(said.contains(QString::number(ioc, 'f', 4)), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("random letters 0.0385")), qPrintable(said));
            const QString bars = tab->counts_chart->accessibleDescription();
            QVERIFY2(bars.contains(QStringLiteral("L 3 (expected ")), qPrintable(bars));
            QVERIFY2(bars.contains(language == analysis::Language::German
                                       ? QStringLiteral("against German")
                                       : QStringLiteral("against English")),
                     qPrintable(bars));
        }

        // The chart follows typing; a text without letters empties it and says why.
        QVERIFY(activate(lab));
        lab->text_under_study->setFocus();
        // New text goes in at the cursor, so it is moved to the end first. The two letters typed
        // there raise the count of L from 3 to 5.
        lab->text_under_study->moveCursor(QTextCursor::End);
        QTest::keyClicks(lab->text_under_study, QStringLiteral("ll"));
        QCoreApplication::processEvents();
        QCOMPARE(tab->counts_chart->data().values.at(11), 5.0);
        lab->text_under_study->setPlainText(QStringLiteral("1234 !?"));
        QCoreApplication::processEvents();
        // Without letters the chart has no values at all, not 26 zeros, and the index is left
        // blank because its formula would divide by zero.
        QVERIFY(tab->counts_chart->data().values.empty());
        QVERIFY(tab->coincidence_box->text().isEmpty());
        QVERIFY(tab->status->text().contains(QStringLiteral("no letters")));
    }

    // A sentence shifted by 11: the best key marked is 11, the one the analysis layer ranks
    // first, and the text under it is the sentence. Key 10 gives the sentence shifted by
    // one, key 0 the ciphertext itself.
    void caesarTabMarksTheBestKeyAndDecryptsTheChosenOne()
    {
        // Follows the chosen key through its life: it starts as the best key, moves with the arrow
        // keys, Home and a click, and then stays put when the text changes.
        const QString plaintext =
            QStringLiteral("Meet me by the lighthouse at nine, and bring the map.");
        const QString ciphertext = cesar(plaintext, 11);
        ui::LabWindow *lab = fresh_lab(ui::LabTab::Caesar, ciphertext);
        ui::CaesarTab *tab = lab->caesar_tab;
        // The same ranking as the tab should use, best key first, so the tab is checked against
        // the analysis layer and not only against the known shift.
        const auto ranked = analysis::break_caesar(
            ciphertext, analysis::language_model(analysis::Language::English));
        QCOMPARE(ranked.front().key, 11);
        QCOMPARE(tab->best_key(), std::optional<int>(11));
        QCOMPARE(tab->scores_chart->data().marked, std::optional<int>(11));
        // Until the user picks a key, the chosen one follows the best one.
        QCOMPARE(tab->chosen_key(), std::optional<int>(11));
        QCOMPARE(tab->decrypted_box->toPlainText(), plaintext);
        // The tallest bar is the best key's, and the description reads every key's score.
        const std::vector<double> heights = tab->scores_chart->data().values;
        // A bar's position is its key, so the position of the highest value must be 11.
        QCOMPARE(int(std::max_element(heights.begin(), heights.end()) - heights.begin()), 11);
        const QString said = tab->scores_chart->accessibleDescription();
        QVERIFY2(said.contains(QStringLiteral("best key 11")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("key 11 score %1,").arg(ranked.front().score)),
                 qPrintable(said));

        QVERIFY(activate(lab));
        tab->scores_chart->setFocus();
        // The text was shifted by 11 and is shifted back by 10, so one step remains: the sentence
        // enciphered with key 1.
        QTest::keyClick(tab->scores_chart, Qt::Key_Left);
        QCOMPARE(tab->chosen_key(), std::optional<int>(10));
        QCOMPARE(tab->decrypted_box->toPlainText(), cesar(plaintext, 1));
        // Two steps right from 10 lead to key 12, one too many, so the text comes out shifted back
        // by one.
        QTest::keyClick(tab->scores_chart, Qt::Key_Right);
        QTest::keyClick(tab->scores_chart, Qt::Key_Right);
        QCOMPARE(tab->decrypted_box->toPlainText(), caesar_decrypt(plaintext, 1));
        QTest::keyClick(tab->scores_chart, Qt::Key_Home);
        QCOMPARE(tab->decrypted_box->toPlainText(), ciphertext);
        QTest::mouseClick(tab->scores_chart, Qt::LeftButton, Qt::NoModifier,
                          tab->scores_chart->bar_rect(10).center());
        QCOMPARE(tab->chosen_key(), std::optional<int>(10));

        // A key the user chose stays while the text changes.
        lab->text_under_study->setPlainText(ciphertext + QStringLiteral(" Xtyp."));
        QCoreApplication::processEvents();
        QCOMPARE(tab->chosen_key(), std::optional<int>(10));
        // With key 10, Xtyp turns into Njof: X goes back to N, t to j, y to o and p to f. With the
        // best key, 11, it would read Mine, so this ending shows that the new text was decrypted
        // and the user's key was kept.
        QVERIFY(tab->decrypted_box->toPlainText().endsWith(QStringLiteral("Njof.")));
    }

    // "Use this key": a Caesar decryption window with the chosen key and the text,
    // decrypted, whose Back shows the Lab.
    void useThisKeyOpensACaesarDecryptionWindow()
    {
        const QString ciphertext = QStringLiteral("Dwwdfn dw gdzq");
        ui::LabWindow *lab = fresh_lab(ui::LabTab::Caesar, ciphertext);
        ui::CaesarTab *tab = lab->caesar_tab;
        // Chooses the key as a click on its bar would. Key 3 undoes the shift of the text.
        tab->scores_chart->choose(3);
        CIPHERDESK_PRESS(tab, QStringLiteral("&Use this key"));
        CaesarDecryptMenu *window = lab->cipher_windows().caesar_decryption();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->key_input->toPlainText(), QStringLiteral("3"));
        QCOMPARE(window->plaintext_input->toPlainText(), ciphertext);
        // Nothing was pressed in the new window, so the Lab has already run the decryption there.
        QCOMPARE(window->result_label->toPlainText(), QStringLiteral("Plain Text: Attack at dawn"));
        // The Lab is hidden first, so that its being visible afterwards can only come from Back.
        lab->hide();
        CIPHERDESK_PRESS(window, QStringLiteral("Back"));
        QVERIFY(!window->isVisible());
        QVERIFY(lab->isVisible());
        // A second press replaces the window, as an opener's slot does.
        tab->scores_chart->choose(4);
        CIPHERDESK_PRESS(tab, QStringLiteral("&Use this key"));
        // The window is fetched again and not taken from the earlier pointer, which may point to
        // the one that was replaced.
        QCOMPARE(lab->cipher_windows().caesar_decryption()->key_input->toPlainText(),
                 QStringLiteral("4"));
    }

    void identifyTabShowsTheGuessesAndOpensTheWindow_data()
    {
        // The texts are made with the program's own encoders from one sentence, long enough to
        // judge its letters, so each row is known to be of the kind it expects.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        const QString words = QStringLiteral("meet me at the old mill at noon and bring the map");
        QTest::newRow("Morse") << actions::encode_morse_text(words) << "morse"
                               << "&Open in the Morse decryption window";
        QTest::newRow("binary") << actions::encode_binary_text(words) << "binary"
                                << "&Open in the binary decryption window";
        QTest::newRow("Caesar") << cesar(words, 7) << "caesar"
                                << "&Open in the Caesar decryption window";
        QTest::newRow("English") << words << "english"
                                 << "&Open in a cipher window";
    }

    // The tab is compared with what the analysis layer says about the same text, so changed
    // weights don't break the test as long as the first guess keeps its kind.
    void identifyTabShowsTheGuessesAndOpensTheWindow()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, button);
        ui::LabWindow *lab = fresh_lab(ui::LabTab::Identify, text);
        ui::IdentifyTab *tab = lab->identify_tab;
        const std::vector<analysis::Guess> expected = analysis::identify(text);
        QCOMPARE(expected.front().kind, kind);
        QCOMPARE(tab->guesses().size(), expected.size());
        QCOMPARE(tab->guesses().front().kind, kind);
        QCOMPARE(tab->guesses_chart->data().values.size(), expected.size());
        QCOMPARE(tab->guesses_chart->data().values.front(), expected.front().confidence);
        QCOMPARE(tab->reasons_box->toPlainText(), expected.front().reasons.join(QLatin1Char('\n')));
        // Not every guess comes with a decoded text. Without one the box must be empty.
        QCOMPARE(tab->decoded_box->toPlainText(), expected.front().decoded.value_or(QString()));
        QCOMPARE(tab->open_button->text(), button);
        const QString said = tab->guesses_chart->accessibleDescription();
        QVERIFY2(said.startsWith(QStringLiteral("Guesses, most likely first: ") +
                                 ui::kind_words(expected.front())),
                 qPrintable(said));
        // A text may yield a single guess, and then there is no next one to move to.
        if (expected.size() > 1) {
            // The next guess, by the arrow keys, shows its own reasons.
            QVERIFY(activate(lab));
            tab->guesses_chart->setFocus();
            QTest::keyClick(tab->guesses_chart, Qt::Key_Down);
            QCOMPARE(tab->reasons_box->toPlainText(), expected[1].reasons.join(QLatin1Char('\n')));
            // Back to the first guess, because the button pressed below acts on the guess that is
            // selected.
            QTest::keyClick(tab->guesses_chart, Qt::Key_Up);
        }
        // A guess with no window of its own to open leaves the button disabled, and the test ends
        // here for that row.
        if (!tab->open_button->isEnabled())
            return;
        CIPHERDESK_PRESS(tab, button);
        ui::LabCipherWindows &windows = lab->cipher_windows();
        // The Caesar window gets the key along with the text: 7, the shift the row was made with.
        if (kind == QLatin1String("caesar")) {
            QVERIFY(windows.caesar_decryption()->isVisible());
            QCOMPARE(windows.caesar_decryption()->key_input->toPlainText(), QStringLiteral("7"));
            QCOMPARE(windows.caesar_decryption()->plaintext_input->toPlainText(), text);
            return;
        }
        // The two windows have different types, and a conditional needs a common one. The cast of
        // the first to the base class lets the second convert to it.
        TextCipherWindow *window = kind == QLatin1String("morse")
                                       ? static_cast<TextCipherWindow *>(windows.morse_decryption())
                                       : windows.binary_decryption();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->plaintext_input->toPlainText(), text);
        QCOMPARE(window->result_label->toPlainText(),
                 QStringLiteral("Plain Text: ") + (kind == QLatin1String("morse")
                                                       ? actions::decode_morse_text(text)
                                                       : actions::decode_binary_text(text)));
    }

    // Every control the keyboard reaches is named for assistive tools, and Tab reaches the
    // lampboard, whose typing is the machine's keyboard.
    void everyControlIsNamedAndReachable()
    {
        // The text gives the other tabs something to show, so their charts are tested filled. It
        // is shifted by 3.
        ui::LabWindow *lab = ui::open_lab();
        lab->text_under_study->setPlainText(QStringLiteral("Wkh txlfn eurzq ira"));
        QVERIFY(activate(lab));
        for (int page = 0; page < lab->tabs->count(); ++page) {
            lab->tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            for (QWidget *w : lab->findChildren<QWidget *>()) {
                // Widgets on the pages that are not in front are not visible to the Lab, so each
                // round looks at the current page and at what lies outside the tabs.
                if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(lab))
                    continue;
                // A spin box's own line edit is part of it, which carries the name.
                if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                    continue;
                const auto *button = qobject_cast<QAbstractButton *>(w);
                // A control may be announced in one of three ways: by an accessible name, by the
                // text on a button, or, for the tab bar, by the titles of its tabs.
                QVERIFY2(!w->accessibleName().isEmpty() || (button && !button->text().isEmpty()) ||
                             qobject_cast<QTabBar *>(w),
                         qPrintable(QString::fromLatin1(w->metaObject()->className()) +
                                    QLatin1Char(' ') + lab->tabs->tabText(page)));
            }
        }
        // Tab reaches the lampboard on the Machine tab and the charts on the others.
        const std::pair<ui::LabTab, QWidget *> targets[] = {
            {ui::LabTab::Machine, lab->machine_tab->lampboard},
            {ui::LabTab::Frequencies, lab->frequencies_tab->counts_chart},
            {ui::LabTab::Caesar, lab->caesar_tab->scores_chart},
            {ui::LabTab::Identify, lab->identify_tab->guesses_chart}};
        // Each walk starts in the text under study, so the result doesn't depend on where the last
        // one ended.
        for (const auto &[tab, target] : targets) {
            lab->show_tab(tab);
            lab->text_under_study->setFocus();
            bool reached = false;
            // The focus goes round in a circle, so a target that Tab can't reach would never end
            // the loop. The limit of 60 steps turns that into a failed check.
            for (int i = 0; i < 60 && !reached; ++i) {
                // The key goes to the widget that has the focus now, which is another one after
                // each press.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached = QApplication::focusWidget() == target;
            }
            QVERIFY2(reached, target->metaObject()->className());
        }
    }
};

// The include after this line brings in what moc generates for the class. It is needed because a
// class with Q_OBJECT is defined in a .cpp file, and it has to come after that definition.
CIPHERDESK_GUI_TEST_MAIN(TestLabWindow)
#include "test_lab_window.moc"
