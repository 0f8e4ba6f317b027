// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's screenshots on Qt's offscreen platform, driving the real windows
// through their buttons as a user would:
//   cipherdesk-screenshots OUTPUT_DIR
// Run it in the folder that holds Logo.png (scripts/screenshots does).

#include "actions/text_actions.h"
#include "app/application.h"
#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "app/menu_window.h"
#include "ciphers/caesar.h"
#include "ciphers/wartime_enigma.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/lab/lab_window.h"
#include "windows/steps_view_common.h"
#include "windows/steps_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPixmap>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace cipherdesk;

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "cipherdesk-screenshots: %s\n", qPrintable(message));
    std::exit(1);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void press(QWidget *window, const QString &text)
{
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->text() == text) {
            button->click();
            settle();
            return;
        }
    fail(QStringLiteral("no button \"%1\" in \"%2\"").arg(text, window->windowTitle()));
}

void save(QWidget *window, const QDir &dir, const QString &name)
{
    settle();
    const QString path = dir.filePath(name);
    if (!window->grab().save(path, "PNG"))
        fail(QStringLiteral("cannot write ") + path);
    std::printf("%s\n", qPrintable(path));
}

template <class W> W *opened(const std::unique_ptr<W> &slot, const char *what)
{
    if (!slot || !slot->isVisible())
        fail(QStringLiteral("%1 did not open").arg(QString::fromLatin1(what)));
    return slot.get();
}

// Enciphers `text` in one Enigma window, then deciphers it in another with the same
// settings, and returns the second window showing the text again.
EnigmaApp *enigma_round_trip(MenuWindow &main, const QString &text)
{
    press(&main, QStringLiteral("Encrypt \U0001F5B3"));
    EncryptMenu *encrypt_menu = opened(main.encrypt_menu, "the Encryption menu");
    press(encrypt_menu, QStringLiteral("Enigma \U0001F5B6"));
    EnigmaApp *sender = opened(encrypt_menu->enigma_encrypt, "the Enigma machine window");
    press(sender, QStringLiteral("Set Settings"));
    sender->input_text->setText(text);
    press(sender, QStringLiteral("Encrypt"));
    const QString ciphertext = sender->output_text->toPlainText().section(QLatin1Char('\n'), -1);
    encrypt_menu->hide();

    press(&main, QStringLiteral("Decrypt \U0001F5B6"));
    DecryptMenu *decrypt_menu = opened(main.decrypt_menu, "the Decryption menu");
    press(decrypt_menu, QStringLiteral("Enigma \U0001F5B6"));
    EnigmaApp *receiver = opened(decrypt_menu->enigma_encrypt, "the second Enigma window");
    press(receiver, QStringLiteral("Set Settings"));
    receiver->input_text->setText(ciphertext);
    press(receiver, QStringLiteral("Encrypt"));
    if (!receiver->output_text->toPlainText().endsWith(text.toUpper()))
        fail(QStringLiteral("the Enigma round trip did not give the text back: ") +
             receiver->output_text->toPlainText());
    decrypt_menu->hide();
    return receiver;
}

AESEncryptMenu *aes_encryption(MenuWindow &main)
{
    press(&main, QStringLiteral("Encrypt \U0001F5B3"));
    EncryptMenu *encrypt_menu = opened(main.encrypt_menu, "the Encryption menu");
    press(encrypt_menu, QStringLiteral("AES"));
    AESEncryptMenu *window = opened(encrypt_menu->AES_encrypt, "the AES encryption window");
    // A fixed key and IV keep the picture the same from run to run.
    window->plaintext_input->setPlainText(QStringLiteral("Meet me at the library at noon."));
    window->key_input->setPlainText(QStringLiteral("a secret key of thirty-two bytes"));
    window->IV_input->setPlainText(QStringLiteral("000102030405060708090a0b0c0d0e0f"));
    press(window, QStringLiteral("Encrypt"));
    if (!window->result_label->toPlainText().startsWith(QStringLiteral("AES Encrypted Text: ")))
        fail(QStringLiteral("AES encryption failed: ") + window->result_label->toPlainText());
    encrypt_menu->hide();
    return window;
}

// Opens a window's Steps window as Ctrl+T does, at its default size, with row `row`
// selected.
QWidget *steps_of(ui::StepsEntry *entry, int row)
{
    entry->show_steps();
    QWidget *steps = entry->steps_window();
    if (!steps || !steps->isVisible())
        fail(QStringLiteral("a Steps window did not open"));
    // Qt's offscreen screen is smaller than the window's first view is wide; the pictures
    // show it as a screen with room opens it (StepsWindow::show_view), at most 1280 wide.
    steps->resize(std::clamp(steps->layout()->sizeHint().width(), steps->width(), 1280),
                  steps->height());
    if (auto *stepper = steps->findChild<ui::RowStepper *>())
        stepper->set_current(row);
    settle();
    return steps;
}

// The Cipher Lab's Machine tab: five keys pressed on the lampboard, the thirty A's of the
// README enciphered, and the comparison with this program's machine.
QWidget *lab_machine()
{
    ui::LabWindow *lab = ui::open_lab(ui::LabTab::Machine);
    lab->resize(1200, 1100);
    lab->text_under_study->setPlainText(QString(30, QLatin1Char('A')));
    ui::MachineTab *tab = lab->machine_tab;
    tab->set_settings(wartime::Model::I, QStringLiteral("I II III"), QStringLiteral("B"), QString(),
                      QString(), QString());
    press(tab, QStringLiteral("&Compare"));
    for (int i = 0; i < 5; ++i)
        tab->press_key(0);
    if (tab->lamps_box->text() != QLatin1String("BDZGO"))
        fail(QStringLiteral("the Lab's lampboard gave ") + tab->lamps_box->text());
    return lab;
}

// The paragraph the analysis tabs study: plain English, long enough for its counts to
// look like the language's.
const QString kParagraph = QStringLiteral(
    "The lighthouse keeper climbed the stairs every evening at dusk to light the great "
    "lamp. From the gallery he could see the whole bay, the fishing boats coming home, "
    "and the long line of the cliffs to the north. On clear nights the beam reached the "
    "far islands, and the sailors there said that they set their clocks by it.");

ui::LabWindow *lab_on(ui::LabTab tab, const QString &text)
{
    ui::LabWindow *lab = ui::open_lab(tab);
    lab->resize(1100, 900);
    lab->text_under_study->setPlainText(text);
    settle();
    return lab;
}

// The Frequencies tab on the paragraph, against English.
QWidget *lab_frequencies()
{
    ui::LabWindow *lab = lab_on(ui::LabTab::Frequencies, kParagraph);
    if (lab->frequencies_tab->letters_box->text().isEmpty())
        fail(QStringLiteral("the Frequencies tab shows no counts"));
    return lab;
}

// The Caesar tab on the paragraph shifted by 7, the best key found and chosen.
QWidget *lab_caesar()
{
    ui::LabWindow *lab = lab_on(ui::LabTab::Caesar, cesar(kParagraph, 7));
    if (lab->caesar_tab->best_key() != 7)
        fail(QStringLiteral("the Caesar tab did not find key 7"));
    return lab;
}

// The Identify tab on the first sentence shifted by 7.
QWidget *lab_identify()
{
    ui::LabWindow *lab =
        lab_on(ui::LabTab::Identify, cesar(kParagraph.section(QLatin1Char('.'), 0, 0), 7));
    if (lab->identify_tab->guesses().empty() ||
        lab->identify_tab->guesses().front().kind != QLatin1String("caesar"))
        fail(QStringLiteral("the Identify tab did not take a Caesar text for one"));
    return lab;
}

// Runs the tab's search until it ends, keeping the window's events going as the program's
// own loop would.
template <class Tab> void wait_for(Tab *tab)
{
    QElapsedTimer clock;
    clock.start();
    while (tab->searching() && clock.elapsed() < 120000) {
        QApplication::processEvents();
        QThread::msleep(20);  // leaves the cores to the search
    }
    if (tab->searching())
        fail(QStringLiteral("a Lab search did not end"));
    settle();
}

// The Break Enigma tab after it broke our rotor machine from 200 letters with only its
// reflector known: rotors and plugs found, the plaintext read, the score's climb drawn.
QWidget *lab_break()
{
    const QString plain = QStringLiteral(
        "THE LIGHTHOUSE KEEPER WROTE IN HIS BOOK EVERY EVENING ABOUT THE WIND AND THE SHIPS "
        "THAT PASSED THE ROCKS BEFORE DARK SOME NIGHTS THE FOG CAME DOWN SO THICK THAT HE "
        "COULD NOT SEE THE LAMP ABOVE HIS HEAD AND THEN HE RANG THE BELL UNTIL MORNING");
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("IV"), QStringLiteral("II"), QStringLiteral("V")},
                                QStringLiteral("C"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM FW GY HR JT LU").split(u' '));
    ui::LabWindow *lab = ui::open_lab(ui::LabTab::BreakEnigma);
    lab->resize(1200, 1000);
    lab->text_under_study->setPlainText(machine.encrypt_text(plain));
    ui::BreakTab *tab = lab->break_tab;
    tab->language_box->setCurrentIndex(2);
    tab->reflector_box->setText(QStringLiteral("C"));
    tab->threads_box->setValue(2);
    press(tab, QStringLiteral("Brea&k"));
    wait_for(tab);
    if (!tab->found() || !tab->found()->plaintext.startsWith(QStringLiteral("THE LIGHTHOUSE")))
        fail(QStringLiteral("the Lab's break gave ") + tab->plaintext_box->toPlainText());
    return lab;
}

// The Crib tab: a wartime message with WETTERBERICHT laid at its place, the menu drawn,
// and the bombe's checked stops for the wheel order given.
QWidget *lab_crib()
{
    const QString plain = QStringLiteral(
        "ANXOBERKOMMANDOXWETTERBERICHTFUERDENVIERTENXNORDWESTWINDSTAERKEFUENFXREGENUNDSIQT"
        "UNTERDREIHUNDERTMETERXDIEFLUGBEREITSQAFTISTAUFZUHEBENXANGRIFFVERSCHOBENXENDE");
    const auto key =
        wartime::read_settings(wartime::Model::I, QStringLiteral("II V III"), QStringLiteral("B"),
                               QStringLiteral("06 18 10"), QStringLiteral("QEJ"),
                               QStringLiteral("AM BT CX DQ EL FW GN HS IK OU"));
    if (!key)
        fail(key.error().text);
    ui::LabWindow *lab = ui::open_lab(ui::LabTab::Crib);
    lab->resize(1200, 1400);
    lab->text_under_study->setPlainText(wartime::Machine(key.value()).encipher_groups(plain));
    ui::CribTab *tab = lab->crib_tab;
    tab->crib_box->setText(QStringLiteral("WETTERBERICHT"));
    tab->wheels_box->setText(QStringLiteral("II V III"));
    tab->threads_box->setValue(2);
    tab->move_crib(static_cast<int>(plain.indexOf(QStringLiteral("WETTERBERICHT"))));
    press(tab, QStringLiteral("R&un bombe"));
    wait_for(tab);
    if (tab->stops().empty())
        fail(QStringLiteral("the Lab's bombe gave ") + tab->status->text());
    return lab;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The same start as the program's, so the windows look as they do for users.
    prepare_gui_process();
    QApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: cipherdesk-screenshots OUTPUT_DIR"));
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        fail(QStringLiteral("cannot create ") + dir.path());
    // Without Symbola the window glyphs would show as empty boxes.
    if (!QFontDatabase().families().contains(QStringLiteral("Symbola")))
        fail(QStringLiteral("the Symbola font is not installed (package fonts-symbola)"));
    if (QPixmap(QStringLiteral("Logo.png")).isNull())
        fail(QStringLiteral("no Logo.png in the current folder"));

    MenuWindow main;
    main.show();
    settle();
    save(&main, dir, QStringLiteral("main-window.png"));
    EnigmaApp *enigma = enigma_round_trip(main, QStringLiteral("Attack at dawn"));
    save(enigma, dir, QStringLiteral("enigma-window.png"));
    save(steps_of(enigma->steps_entry, 0), dir, QStringLiteral("enigma-steps-window.png"));
    AESEncryptMenu *aes = aes_encryption(main);
    save(aes, dir, QStringLiteral("aes-encryption-window.png"));
    save(steps_of(aes->steps_entry, 1), dir, QStringLiteral("aes-steps-window.png"));
    save(lab_machine(), dir, QStringLiteral("lab-machine-tab.png"));
    save(lab_frequencies(), dir, QStringLiteral("lab-frequencies-tab.png"));
    save(lab_caesar(), dir, QStringLiteral("lab-caesar-tab.png"));
    save(lab_identify(), dir, QStringLiteral("lab-identify-tab.png"));
    save(lab_break(), dir, QStringLiteral("lab-break-tab.png"));
    save(lab_crib(), dir, QStringLiteral("lab-crib-tab.png"));
    return 0;
}
