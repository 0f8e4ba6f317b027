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
#include "windows/lab/lab_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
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
ui::BreakTab *start_long_search(double seconds = 3600)
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("I"), QStringLiteral("V"), QStringLiteral("III")},
                                QStringLiteral("A"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ").split(' '));
    const QString plain = letters_only(kEnglish).repeated(3);
    ui::BreakTab *tab = fresh_break_tab(machine.encrypt_text(plain));
    tab->language_box->setCurrentText(QStringLiteral("English (en)"));
    tab->seconds_box->setValue(seconds);
    tab->start_break();
    return tab;
}

bool activate_lab()
{
    ui::lab_window()->activateWindow();
    return QTest::qWaitForWindowActive(ui::lab_window());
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
        QTest::newRow("crib") << "crib" << int(ui::LabTab::Crib);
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
                                : static_cast<QWidget *>(lab->crib_tab);
        QCOMPARE(lab->tabs->currentWidget(), expected);
    }

    void theChartSaysWhereItsLineEnds()
    {
        // Rises are listed; a last point below the one before (a result scored lower than a
        // point the progress reported, as a slow run under the automatic language gives) is
        // where the line ends, and is said too.
        ui::ScoreChart chart;
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("No search yet."));
        chart.add(0.2, -829.14);
        chart.add(0.9, -812.5);
        QCOMPARE(chart.accessibleDescription(),
                 QStringLiteral("Best score over time, up to 0.9 s. The score rose to: -829.1 at "
                                "0.2 s; -812.5 at 0.9 s."));
        chart.add(1.4, -845.0);
        QCOMPARE(chart.accessibleDescription(),
                 QStringLiteral("Best score over time, up to 1.4 s. The score rose to: -829.1 at "
                                "0.2 s; -812.5 at 0.9 s; the result -845.0 at 1.4 s."));
    }

    void breaksOurMachineAndOpensTheKey_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("from a fresh window, English given") << 0 << "English (en)"
                                                            << " Language: English (en).";
        QTest::newRow("after 30 letters, the language left to the text")
            << 30 << "Automatic"
            << " Language: English (en), chosen from the text.";
    }

    // Our machine from 200 letters with its rotors known (and the letters it enciphered
    // before): the reflector and ten plug pairs found, the key opened in an Enigma window
    // that deciphers the text with it.
    void breaksOurMachineAndOpensTheKey()
    {
        QFETCH(int, before);
        QFETCH(QString, language);
        QFETCH(QString, said);
        EnigmaEncryptMenu machine;
        machine.set_enigma_settings(
            {QStringLiteral("IV"), QStringLiteral("II"), QStringLiteral("V")}, QStringLiteral("C"),
            {}, {}, {});
        machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM FW GY HR JT LU").split(' '));
        machine.encrypt_text(QString(before, QLatin1Char('Q')));
        const QString plain = letters_only(kEnglish).left(200);
        const QString cipher = machine.encrypt_text(plain);
        ui::BreakTab *tab = fresh_break_tab(cipher.toLower());
        tab->language_box->setCurrentText(language);
        QCOMPARE(tab->language_box->currentText(), language);
        tab->rotors_box->setText(QStringLiteral("IV II V"));
        tab->count_box->setText(QString::number(before));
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
        QVERIFY2(tab->status->text().endsWith(said), qPrintable(tab->status->text()));
        QCOMPARE(found.language, analysis::Language::English);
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
        check.encrypt_text(QString(before, QLatin1Char('Q')));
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
        // The language box as it opened: its first entry, the choice left to the text.
        QCOMPARE(tab->language_box->currentText(), QStringLiteral("Automatic"));
        // The passage keeps CH, which wartime messages wrote as Q: it reads as German.
        QVERIFY2(tab->status->text().endsWith(
                     QStringLiteral(" Language: German (de), chosen from the text.")),
                 qPrintable(tab->status->text()));

        CIPHERDESK_PRESS(tab, QStringLiteral("Ope&n in Machine tab"));
        ui::LabWindow *lab = ui::lab_window();
        QCOMPARE(lab->tabs->currentWidget(), lab->machine_tab);
        QCOMPARE(lab->machine_tab->plugs_box->text(), QStringLiteral("AZ BY CX DW EV FU"));
        CIPHERDESK_PRESS(lab->machine_tab, QStringLiteral("E&ncipher"));
        QCOMPARE(lab->machine_tab->encipher_result->toPlainText(), plain);
    }

    // Both tabs' language lists begin with the choice left to the text, and open on it.
    void languageListsBeginWithAutomatic()
    {
        close_lab();
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::BreakEnigma);
        for (QComboBox *box : {lab->break_tab->language_box, lab->crib_tab->language_box}) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            QCOMPARE(items,
                     (QStringList{QStringLiteral("Automatic"),
                                  QStringLiteral("German as sent in wartime (de-wartime)"),
                                  QStringLiteral("German (de)"), QStringLiteral("English (en)")}));
            QCOMPARE(box->currentIndex(), 0);
        }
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

    // Closing the Lab mid-search stops it: the window goes and every search thread ends,
    // long before the search's time limit (a close that only waited for the search to run
    // out of time would end past half of it).
    void closingTheWindowEndsTheSearch()
    {
        constexpr double kLimit = 60;
        const int before = thread_count();
        QElapsedTimer since_start;
        since_start.start();
        // The wartime search with nothing known: hours of work, where our machine's whole
        // search could end on its own within the limit.
        ui::BreakTab *tab = fresh_break_tab(letters_only(kGerman));
        tab->machine_box->setCurrentIndex(1);
        tab->seconds_box->setValue(kLimit);
        tab->start_break();
        QTRY_VERIFY_WITH_TIMEOUT(tab->status->text().contains(QStringLiteral("trials a second")),
                                 30000);
        QVERIFY(thread_count() > before);
        close_lab();
        QVERIFY(!ui::lab_window());
        QCOMPARE(thread_count(), before);
        QVERIFY2(
            since_start.elapsed() < kLimit * 1000 / 2,
            qPrintable(QStringLiteral("closed %1 ms after the start").arg(since_start.elapsed())));
    }

    // WETTER under TRWEWTER, worked by hand: at place 3 the crib stands over WEWTER, all
    // but its third letter over themselves, so 3 is the one impossible place of 3. At place 1 the
    // menu joins W-T, E-R, T-W, T-E, E-W, R-T on the letters E R T W: 6 edges - 4 letters + 1 part
    // = 3 loops.
    void cribSlidesAlongTheText()
    {
        close_lab();
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::Crib);
        ui::CribTab *tab = lab->crib_tab;
        lab->text_under_study->setPlainText(QStringLiteral("trw ewt-er"));
        tab->crib_box->setText(QStringLiteral("Wetter"));
        QCOMPARE(tab->view().place, 0);
        QCOMPARE(tab->view().last_place, 2);
        QCOMPARE(tab->excluded_label->text(),
                 QStringLiteral("Impossible at 1 of 3 places (a letter would encipher to "
                                "itself): 3."));
        QVERIFY(tab->view().clashes.empty());
        const QString menu = tab->menu_graph->accessibleDescription();
        QVERIFY2(menu.contains(QStringLiteral("4 letters, 6 edges, 3 loops; centre T")),
                 qPrintable(menu));
        QVERIFY2(menu.contains(QStringLiteral("W-T at crib letter 1; E-R at crib letter 2")),
                 qPrintable(menu));

        // The arrow keys move the crib; the slider follows, and the clash is named.
        QVERIFY(activate_lab());
        tab->strip->setFocus();
        QTest::keyClick(tab->strip, Qt::Key_Right);
        QTest::keyClick(tab->strip, Qt::Key_Right);
        QTest::keyClick(tab->strip, Qt::Key_Right);  // past the last place: stays
        QCOMPARE(tab->view().place, 2);
        QCOMPARE(tab->place_slider->value(), 2);
        // WETTER over WEWTER: every letter but the third over itself.
        QCOMPARE(tab->view().clashes, (std::vector<int>{0, 1, 3, 4, 5}));
        QVERIFY2(tab->strip->accessibleDescription().contains(QStringLiteral(
                     "Impossible here: W (crib letter 1), E (crib letter 2), T (crib "
                     "letter 4)")),
                 qPrintable(tab->strip->accessibleDescription()));
        QVERIFY(tab->place_label->text().endsWith(QStringLiteral("impossible")));
        QTest::keyClick(tab->strip, Qt::Key_Home);
        QCOMPARE(tab->view().place, 0);
        // The slider moves it too, and a drag one cell to the right.
        tab->place_slider->setValue(1);
        QCOMPARE(tab->view().place, 1);
        const int cell = tab->strip->height() * 10 / 32;
        QTest::mousePress(tab->strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 40));
        QMouseEvent drag(QEvent::MouseMove, QPointF(20 + cell + 2, 40),
                         tab->strip->mapToGlobal(QPoint(20 + cell + 2, 40)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tab->strip, &drag);
        QTest::mouseRelease(tab->strip, Qt::LeftButton, Qt::NoModifier, QPoint(20 + cell + 2, 40));
        QCOMPARE(tab->view().place, 2);
    }

    // A message made by the engine from a fixed key, its crib at place 112 and its wheel
    // order known: the bombe stops, the first stop listed holds the crib, and its key,
    // opened from the list, deciphers the message in the Machine tab.
    void bombeListsTheStopsAndOpensTheKey()
    {
        const wartime::Settings key =
            wartime::read_settings(wartime::Model::I, QStringLiteral("II V III"),
                                   QStringLiteral("B"), QStringLiteral("06 18 10"),
                                   QStringLiteral("QEJ"),
                                   QStringLiteral("AM BT CX DQ EL FW GN HS IK OU"))
                .value();
        const QString plain = letters_only(kGerman);
        const QString cipher = wartime::Machine(key).encipher(plain);
        close_lab();
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::Crib);
        ui::CribTab *tab = lab->crib_tab;
        lab->text_under_study->setPlainText(cipher);
        tab->crib_box->setText(QStringLiteral("DERFUNKVERKEHRBLEIBT"));
        tab->wheels_box->setText(QStringLiteral("II V III"));
        tab->threads_box->setValue(2);
        tab->move_crib(111);
        QVERIFY(tab->view().clashes.empty());
        CIPHERDESK_PRESS(tab, QStringLiteral("R&un bombe"));
        QVERIFY(tab->searching());
        QTRY_VERIFY_WITH_TIMEOUT(!tab->searching(), 120000);
        QVERIFY2(!tab->stops().empty(), qPrintable(tab->status->text()));
        QCOMPARE(tab->stops_list->count(), int(tab->stops().size()));
        const analysis::BombeStop &first = tab->stops().front();
        QVERIFY(first.completed && first.completed->crib_holds);
        QCOMPARE(first.position, 111);
        QVERIFY(tab->stops_list->item(0)->text().startsWith(QStringLiteral("\u2713 crib holds")));
        QCOMPARE(wartime::Machine(first.completed->key).encipher(cipher), plain);
        // The passage keeps CH, which wartime messages wrote as Q: it reads as German.
        QVERIFY2(tab->status->text().endsWith(
                     QStringLiteral(" Language: German (de), chosen from the text.")),
                 qPrintable(tab->status->text()));

        QVERIFY(activate_lab());
        tab->stops_list->setFocus();
        tab->stops_list->setCurrentRow(0);
        QTest::keyClick(tab->stops_list, Qt::Key_Return);
        QCOMPARE(lab->tabs->currentWidget(), lab->machine_tab);
        QCOMPARE(lab->machine_tab->plugs_box->text(),
                 QStringLiteral("AM BT CX DQ EL FW GN HS IK OU"));
        CIPHERDESK_PRESS(lab->machine_tab, QStringLiteral("E&ncipher"));
        QCOMPARE(lab->machine_tab->encipher_result->toPlainText(), plain);
    }

    void bombeRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("crib");
        QTest::addColumn<QString>("wheels");
        QTest::addColumn<QString>("said");
        const QString text = letters_only(kGerman).left(40);
        QTest::newRow("crib longer than the text") << text << QString(41, QLatin1Char('E')) << ""
                                                   << "longer than the text";
        QTest::newRow("no crib") << text << "123"
                                 << ""
                                 << "no letters";
        QTest::newRow("the wrong wheels") << text << "WETTER"
                                          << "I II IX"
                                          << "ERROR";
    }

    void bombeRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, crib);
        QFETCH(QString, wheels);
        QFETCH(QString, said);
        close_lab();
        ui::CribTab *tab = ui::open_lab(ui::LabTab::Crib)->crib_tab;
        ui::lab_window()->text_under_study->setPlainText(text);
        tab->crib_box->setText(crib);
        tab->wheels_box->setText(wheels);
        tab->every_place_box->setChecked(true);
        tab->run_bombe();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->searching(), 10000);
        QVERIFY2(tab->status->text().contains(said), qPrintable(tab->status->text()));
        QVERIFY(tab->stops().empty());
    }

    // In both tabs every control the keyboard reaches has a name, and Tab from the text
    // under study reaches the drawn controls at the end of each.
    void everyControlIsNamedAndReachable()
    {
        for (const ui::LabTab which : {ui::LabTab::BreakEnigma, ui::LabTab::Crib}) {
            close_lab();
            ui::LabWindow *lab = ui::open_lab(which);
            QVERIFY(activate_lab());
            QWidget *page = lab->tabs->currentWidget();
            for (int machine : {0, 1}) {
                lab->break_tab->machine_box->setCurrentIndex(machine);
                for (QWidget *w : page->findChildren<QWidget *>()) {
                    // A spin box's line edit is its focus proxy: the box has the name.
                    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(lab) ||
                        qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                        continue;
                    const auto *button = qobject_cast<QAbstractButton *>(w);
                    QVERIFY2(!w->accessibleName().isEmpty() ||
                                 (button && !button->text().isEmpty()),
                             w->metaObject()->className());
                }
            }
            QWidget *last = which == ui::LabTab::Crib
                                ? static_cast<QWidget *>(lab->crib_tab->stops_list)
                                : static_cast<QWidget *>(lab->break_tab->chart);
            lab->text_under_study->setFocus();
            bool reached = false;
            for (int i = 0; i < 40 && !reached; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached = QApplication::focusWidget() == last;
            }
            QVERIFY2(reached, page->metaObject()->className());
        }
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestLabBreak)
#include "test_lab_break.moc"
