// SPDX-License-Identifier: GPL-3.0-or-later
// The Cipher Lab's Break Enigma tab: `--lab break` opens it; fixed-seed breaks of short
// challenges made by the engines complete in the Lab and their keys decipher the text
// (checked with the engines, and in the Enigma window and Machine tab they open); the
// boxes' refusals; Stop and closing the window end the search with no thread left.

#include "app/info_options.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"
#include "gui_test_support.h"
#include "windows/enigma_window.h"
#include "windows/lab_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDir>
#include <QTabBar>

using namespace cipherdesk;

namespace {

// Passages written for these tests; the searches score them against the language tables.
const QString kEnglish = QStringLiteral(
    "THE LIGHTHOUSE KEEPER WROTE IN HIS BOOK EVERY EVENING ABOUT THE WIND AND THE SHIPS THAT "
    "PASSED THE ROCKS BEFORE DARK SOME NIGHTS THE FOG CAME DOWN SO THICK THAT HE COULD NOT SEE "
    "THE LAMP ABOVE HIS HEAD AND THEN HE RANG THE BELL UNTIL MORNING");
const QString kGerman = QStringLiteral(
    "DIEKOMPANIEMARSCHIERTMORGENFRUEHUMSECHSUHRXNACHDEMDORFXAMFLUSSXDORTWARTETDERNACHSCHUBMIT"
    "VERPFLEGUNGUNDMUNITIONXDERFUNKVERKEHRBLEIBTBISZURANKUNFTGESCHLOSSENXMELDUNGENNURUEBERBOTEN"
    "XDASWETTERISTKLARXDIEWEGESINDTROCKENUNDDIEBRUECKEISTWIEDERBEFAHRBARXENDE");

QString letters_only(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            out += c;
    return out;
}

void close_lab()
{
    if (ui::LabWindow *lab = ui::lab_window())
        lab->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ui::BreakTab *fresh_break_tab(const QString &ciphertext)
{
    close_lab();
    ui::LabWindow *lab = ui::open_lab(ui::LabTab::BreakEnigma);
    lab->text_under_study->setPlainText(ciphertext);
    ui::BreakTab *tab = lab->break_tab;
    tab->threads_box->setValue(2);
    tab->seed_box->setValue(7);
    return tab;
}

// The threads of this process, as the kernel lists them.
int thread_count()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// A long search on our machine with nothing known: every rotor choice climbed on 600
// letters, which takes far longer than the tests wait.
ui::BreakTab *start_long_search()
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("I"), QStringLiteral("V"), QStringLiteral("III")},
                                QStringLiteral("A"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ").split(' '));
    const QString plain = letters_only(kEnglish).repeated(3);
    ui::BreakTab *tab = fresh_break_tab(machine.encrypt_text(plain));
    tab->language_box->setCurrentIndex(2);
    tab->seconds_box->setValue(3600);
    tab->start_break();
    return tab;
}

}  // namespace

class TestLabBreak : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_lab(); }

    void labOptionOpensTheTab_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tab");
        QTest::newRow("break") << "break" << int(ui::LabTab::BreakEnigma);
        // CRIB QTest::newRow("crib") << "crib" << int(ui::LabTab::Crib);
    }

    void labOptionOpensTheTab()
    {
        QFETCH(QString, name);
        QFETCH(int, tab);
        const QByteArray bytes = name.toLatin1();
        const char *argv[] = {"cipherdesk", "--lab", bytes.constData()};
        const auto read = requested_lab_tab(3, argv);
        QVERIFY(read && read.value());
        QCOMPARE(int(*read.value()), tab);
        ui::LabWindow *lab = ui::open_lab(*read.value());
        QCOMPARE(lab->tabs->currentIndex(), tab);
        QWidget *expected = tab == int(ui::LabTab::BreakEnigma)
                                ? static_cast<QWidget *>(lab->break_tab)
                                : nullptr;  // CRIB lab->crib_tab
        QCOMPARE(lab->tabs->currentWidget(), expected);
    }

    // Our machine from 200 letters with its rotors known: the reflector and ten plug pairs
    // found, the key opened in an Enigma window that deciphers the text with it.
    void breaksOurMachineAndOpensTheKey()
    {
        EnigmaEncryptMenu machine;
        machine.set_enigma_settings(
            {QStringLiteral("IV"), QStringLiteral("II"), QStringLiteral("V")}, QStringLiteral("C"),
            {}, {}, {});
        machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM FW GY HR JT LU").split(' '));
        const QString plain = letters_only(kEnglish).left(200);
        const QString cipher = machine.encrypt_text(plain);
        ui::BreakTab *tab = fresh_break_tab(cipher.toLower());
        tab->language_box->setCurrentIndex(2);  // English
        tab->rotors_box->setText(QStringLiteral("IV II V"));
        QVERIFY(tab->open_enigma_button->isVisibleTo(tab));
        QVERIFY(!tab->open_machine_button->isVisibleTo(tab));
        CIPHERDESK_PRESS(tab, QStringLiteral("Brea&k"));
        QVERIFY(tab->searching());
        QVERIFY(!tab->break_button->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!tab->searching(), 120000);
        QVERIFY2(tab->found(), qPrintable(tab->status->text()));
        const actions::BreakFound &found = *tab->found();
        QVERIFY(found.complete);
        QVERIFY(found.rotor_key);
        // The letters found, in the ciphertext's layout: capitals where it had small ones.
        QCOMPARE(found.plaintext, plain);
        QCOMPARE(tab->plaintext_box->toPlainText(), plain);
        QCOMPARE(found.rotor_key->reflector, 2);
        QCOMPARE(tab->key_box->text(),
                 QStringLiteral("--rotors \"IV II V\" --reflector C --offsets \"0 0 0\" --plugs "
                                "\"AK BZ CX DQ EM FW GY HR JT LU\""));
        QCOMPARE(tab->progress_bar->value(), tab->progress_bar->maximum());
        QVERIFY(tab->status->text().startsWith(QStringLiteral("The search ran to its end")));
        // The chart ends at the final score, and says so.
        QVERIFY(!tab->chart->points().empty());
        const double score = actions::shown_score(found.score);
        QCOMPARE(tab->chart->points().back().second, score);
        QVERIFY2(tab->chart->accessibleDescription().contains(QString::number(score, 'f', 1)),
                 qPrintable(tab->chart->accessibleDescription()));

        // The engine, set by hand from the key's texts, deciphers the ciphertext.
        const actions::RotorKeyTexts texts = actions::rotor_key_texts(*found.rotor_key);
        EnigmaEncryptMenu check;
        check.set_enigma_settings(texts.rotors.split(' '), texts.reflector, {}, {}, {});
        check.set_plugboard_settings(texts.plugs.split(' '));
        QCOMPARE(check.encrypt_text(cipher), plain);

        CIPHERDESK_PRESS(tab, QStringLiteral("Ope&n in Enigma window"));
        EnigmaApp *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<EnigmaApp *>(w); e && e->isVisible())
                window = e;
        QVERIFY(window);
        QCOMPARE(window->input_rotors->text(), QStringLiteral("IV II V"));
        QCOMPARE(window->input_reflector->text(), QStringLiteral("C"));
        QCOMPARE(window->input_text->text(), cipher);
        QVERIFY2(window->output_text->toPlainText().endsWith(plain),
                 qPrintable(window->output_text->toPlainText()));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The wartime Enigma I with its wheel order, rings and start known: the plugboard is
    // found, and the key opened in the Machine tab enciphers the ciphertext back.
    void breaksTheWartimePlugboardAndOpensTheKey()
    {
        const wartime::Settings key =
            wartime::read_settings(wartime::Model::I, QStringLiteral("III I V"),
                                   QStringLiteral("B"), QStringLiteral("05 11 20"),
                                   QStringLiteral("QWE"), QStringLiteral("AZ BY CX DW EV FU"))
                .value();
        wartime::Machine machine(key);
        const QString plain = letters_only(kGerman);
        const QString cipher = machine.encipher(plain);
        ui::BreakTab *tab = fresh_break_tab(cipher);
        tab->machine_box->setCurrentIndex(1);  // Enigma I
        QVERIFY(tab->rings_box->isVisibleTo(tab));
        QVERIFY(!tab->count_box->isVisibleTo(tab));
        tab->rotors_box->setText(QStringLiteral("III I V"));
        tab->rings_box->setText(QStringLiteral("05 11 20"));
        tab->start_box->setText(QStringLiteral("QWE"));
        tab->start_break();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->searching(), 120000);
        QVERIFY2(tab->found(), qPrintable(tab->status->text()));
        QVERIFY(tab->found()->wartime_key);
        QCOMPARE(tab->found()->plaintext, plain);
        QCOMPARE(tab->found()->wartime_key->plugboard, key.plugboard);
        wartime::Machine check(*tab->found()->wartime_key);
        QCOMPARE(check.encipher(cipher), plain);

        CIPHERDESK_PRESS(tab, QStringLiteral("Ope&n in Machine tab"));
        ui::LabWindow *lab = ui::lab_window();
        QCOMPARE(lab->tabs->currentWidget(), lab->machine_tab);
        QCOMPARE(lab->machine_tab->plugs_box->text(), QStringLiteral("AZ BY CX DW EV FU"));
        CIPHERDESK_PRESS(lab->machine_tab, QStringLiteral("E&ncipher"));
        QCOMPARE(lab->machine_tab->encipher_result->toPlainText(), plain);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("machine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rotors");
        QTest::addColumn<QString>("rings");
        QTest::addColumn<QString>("said");
        const QString letters(40, QLatin1Char('Q'));
        QTest::newRow("empty text") << 0 << ""
                                    << ""
                                    << ""
                                    << "The text is empty";
        QTest::newRow("too few letters") << 1 << "ABC DEF"
                                         << ""
                                         << ""
                                         << "breaking needs at least 25";
        QTest::newRow("two rotors of ours") << 0 << letters << "I II"
                                            << ""
                                            << "ERROR: Rotors take three numerals";
        QTest::newRow("rotor VI on ours") << 0 << letters << "I II VI"
                                          << ""
                                          << "ERROR: Rotors take three numerals";
        QTest::newRow("wartime rings") << 1 << letters << ""
                                       << "01 02"
                                       << "ERROR";
    }

    // A box the search cannot read, or a text it cannot work on: said, and nothing runs.
    void refusals()
    {
        QFETCH(int, machine);
        QFETCH(QString, text);
        QFETCH(QString, rotors);
        QFETCH(QString, rings);
        QFETCH(QString, said);
        ui::BreakTab *tab = fresh_break_tab(text);
        tab->machine_box->setCurrentIndex(machine);
        tab->rotors_box->setText(rotors);
        tab->rings_box->setText(rings);
        tab->start_break();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->searching(), 10000);
        QVERIFY2(tab->status->text().contains(said), qPrintable(tab->status->text()));
        QVERIFY(!tab->found());
        QVERIFY(tab->break_button->isEnabled());
    }

    // Stop: the search ends soon with its best so far, marked as stopped.
    void stopEndsWithTheBestSoFar()
    {
        ui::BreakTab *tab = start_long_search();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->key_box->text().isEmpty(), 30000);
        QVERIFY(tab->searching());
        QVERIFY(!tab->plaintext_box->toPlainText().isEmpty());
        CIPHERDESK_PRESS(tab, QStringLiteral("Sto&p"));
        QTRY_VERIFY_WITH_TIMEOUT(!tab->searching(), 10000);
        QVERIFY(tab->found());
        QVERIFY(!tab->found()->complete);
        QVERIFY(tab->found()->rotor_key);
        QCOMPARE(tab->found()->plaintext.size(), 3 * letters_only(kEnglish).size());
        QVERIFY(tab->status->text().startsWith(QStringLiteral("Stopped")));
        QVERIFY(tab->break_button->isEnabled());
        QVERIFY(!tab->stop_button->isEnabled());
    }

    // Closing the Lab mid-search stops it: the window goes and every search thread ends.
    void closingTheWindowEndsTheSearch()
    {
        const int before = thread_count();
        ui::BreakTab *tab = start_long_search();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->key_box->text().isEmpty(), 30000);
        QVERIFY(thread_count() > before);
        close_lab();
        QVERIFY(!ui::lab_window());
        QCOMPARE(thread_count(), before);
    }

    void everyControlIsNamedAndReachable()
    {
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::BreakEnigma);
        lab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(lab));
        for (int machine : {0, 1}) {
            lab->break_tab->machine_box->setCurrentIndex(machine);
            for (QWidget *w : lab->break_tab->findChildren<QWidget *>()) {
                // A spin box's line edit is its focus proxy: the box has the name.
                if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(lab) ||
                    qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                    continue;
                const auto *button = qobject_cast<QAbstractButton *>(w);
                QVERIFY2(!w->accessibleName().isEmpty() || (button && !button->text().isEmpty()),
                         w->metaObject()->className());
            }
        }
        // Tab from the text under study reaches the chart, past every box.
        lab->text_under_study->setFocus();
        bool reached = false;
        for (int i = 0; i < 40 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = QApplication::focusWidget() == lab->break_tab->chart;
        }
        QVERIFY(reached);
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestLabBreak)
#include "test_lab_break.moc"
