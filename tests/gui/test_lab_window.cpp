// SPDX-License-Identifier: GPL-3.0-or-later
// The Cipher Lab and its Machine tab: every way to open it (the cipher windows' "Open in
// Lab" and Ctrl+L, the Steps windows' Ctrl+L, the Enigma Steps window's "Wartime
// machine…", `--lab [TAB]`; tests/script_info_options.sh runs the
// program with an unknown tab), the lampboard and rotor windows against the published
// answers, whole messages, and the comparison with this program's rotor machine.

#include "app/info_options.h"
#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/lab_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace cipherdesk;

namespace {

using Maker = std::function<std::unique_ptr<QWidget>()>;

template <class W> Maker maker()
{
    return [] { return std::make_unique<W>(nullptr); };
}

QList<std::pair<const char *, Maker>> cipher_windows()
{
    return {{"Enigma", maker<EnigmaApp>()},
            {"Caesar encryption", maker<CaesarEncryptMenu>()},
            {"Caesar decryption", maker<CaesarDecryptMenu>()},
            {"Morse encryption", maker<MorseEncryptMenu>()},
            {"Morse decryption", maker<MorseDecryptMenu>()},
            {"Binary encryption", maker<BinaryEncryptMenu>()},
            {"Binary decryption", maker<BinaryDecryptMenu>()},
            {"AES encryption", maker<AESEncryptMenu>()},
            {"AES decryption", maker<AESDecryptMenu>()},
            {"RSA encryption", maker<RSAEncryptMenu>()},
            {"RSA decryption", maker<RSADecryptMenu>()}};
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Closes the Lab, as the user would, and lets it be deleted.
void close_lab()
{
    if (ui::LabWindow *lab = ui::lab_window())
        lab->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool lab_open_on_machine()
{
    ui::LabWindow *lab = ui::lab_window();
    return lab && lab->isVisible() && lab->windowTitle() == QLatin1String("Cipher Lab") &&
           lab->tabs->currentWidget() == lab->machine_tab;
}

QStringList texts_of(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        texts << a->text();
    return texts;
}

ui::MachineTab *fresh_machine_tab()
{
    close_lab();
    return ui::open_lab(ui::LabTab::Machine)->machine_tab;
}

QString wheels_shown(const ui::MachineTab *tab)
{
    QString letters;
    for (std::size_t k = 1; k < 4; ++k)
        letters += QChar(u'A' + tab->rotor_windows[k]->letter());
    return letters;
}

}  // namespace

class TestLabWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        close_lab();
    }

    void openInLabFromEveryCipherWindow_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cipher_windows().size(); ++i)
            QTest::newRow(cipher_windows().at(i).first) << i;
    }

    void openInLabFromEveryCipherWindow()
    {
        QFETCH(int, index);
        const std::unique_ptr<QWidget> window = cipher_windows().at(index).second();
        window->show();
        QVERIFY(activate(window.get()));
        auto *entry = window->findChild<ui::StepsEntry *>();
        QVERIFY(entry);
        const int own_widgets = window->findChildren<QWidget *>().size();

        // The result box's menu: "Open in Lab" with Ctrl+L right after "Show Steps".
        QTextEdit *box = nullptr;
        for (QTextEdit *b : window->findChildren<QTextEdit *>())
            if (b->accessibleName() == QLatin1String("Result") ||
                b->accessibleName() == QLatin1String("Output"))
                box = b;
        QVERIFY(box);
        const QPoint inside = box->viewport()->rect().center();
        QContextMenuEvent right_click(QContextMenuEvent::Mouse, inside,
                                      box->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(box->viewport(), &right_click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QStringList entries = texts_of(menu->actions());
        const int steps_at = entries.indexOf(QStringLiteral("Show Steps"));
        QVERIFY(steps_at > 0);
        QCOMPARE(entries.value(steps_at + 1), QStringLiteral("Open in Lab"));
        QAction *open = menu->actions().at(steps_at + 1);
        QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        open->trigger();
        menu->close();
        QVERIFY(lab_open_on_machine());
        ui::LabWindow *lab = ui::lab_window();
        QVERIFY(!lab->parentWidget());

        // Ctrl+L from any widget of the window: the same Lab, brought back.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window.get()))
                continue;
            lab->hide();
            QVERIFY(activate(window.get()));
            w->setFocus();
            QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
            QVERIFY2(lab_open_on_machine(), w->metaObject()->className());
            QCOMPARE(ui::lab_window(), lab);
        }

        // And from the window's Steps window.
        close_lab();
        entry->show_steps();
        QWidget *steps = entry->steps_window();
        QVERIFY(activate(steps));
        QTest::keyClick(steps, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(lab_open_on_machine());
        steps->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QWidget *>().size(), own_widgets);
    }

    // The Enigma Steps window hands its rotors, reflector and plugs to the wartime machine:
    // this program's rotor 1 is the right rotor, so the order turns round.
    void wartimeMachineFromTheEnigmaStepsWindow()
    {
        EnigmaApp window(nullptr);
        window.input_rotors->setText(QStringLiteral("III I V"));
        window.input_reflector->setText(QStringLiteral("C"));
        window.input_plugboard->setText(QStringLiteral("AV BS"));
        CIPHERDESK_PRESS(&window, QStringLiteral("Set Settings"));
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
        QVERIFY(tab->machine().has_value());
        steps->close();
    }

    void labOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("lab");
        QTest::newRow("no --lab") << QStringList{} << false << false;
        QTest::newRow("--lab alone") << QStringList{QStringLiteral("--lab")} << false << true;
        QTest::newRow("--lab machine")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("machine")} << false << true;
        QTest::newRow("a Qt option after --lab")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("-style"),
                           QStringLiteral("Fusion")}
            << false << true;
        QTest::newRow("--lab after a Qt option")
            << QStringList{QStringLiteral("-style"), QStringLiteral("Fusion"),
                           QStringLiteral("--lab"), QStringLiteral("machine")}
            << false << true;
        QTest::newRow("--lab=machine")
            << QStringList{QStringLiteral("--lab=machine")} << false << true;
        QTest::newRow("--lab= with no name")
            << QStringList{QStringLiteral("--lab=")} << true << false;
        QTest::newRow("not a tab")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("frequencies")} << true << false;
        QTest::newRow("a tab's name in capitals")
            << QStringList{QStringLiteral("--lab"), QStringLiteral("MACHINE")} << true << false;
    }

    void labOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        QFETCH(bool, lab);
        std::vector<QByteArray> bytes{QByteArrayLiteral("cipherdesk")};
        for (const QString &a : arguments)
            bytes.push_back(a.toLocal8Bit());
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        const auto read = requested_lab_tab(int(argv.size()), argv.data());
        QCOMPARE(!read, refused);
        if (refused) {
            QVERIFY(read.error().text.contains(QStringLiteral("machine")));
            return;
        }
        QCOMPARE(read.value().has_value(), lab);
        if (lab)
            QVERIFY(*read.value() == ui::LabTab::Machine);
    }

    // Known answers of the wartime Enigma I, typed on the lampboard: rotors I II III,
    // reflector B, no plugs.
    void lampboardLightsThePublishedLetters_data()
    {
        QTest::addColumn<QString>("rings");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("lamps");
        QTest::addColumn<QString>("windows_after");
        QTest::newRow("rings AAA, start AAA") << "A A A"
                                              << "AAA"
                                              << "BDZGO"
                                              << "AAF";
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
        tab->lampboard->setFocus();
        QTest::keyClicks(tab->lampboard, QStringLiteral("aaaaa"));
        QCOMPARE(tab->keys_box->text(), QStringLiteral("AAAAA"));
        QCOMPARE(tab->lamps_box->text(), lamps);
        QCOMPARE(tab->lampboard->lit(), std::optional<int>(lamps.back().unicode() - u'A'));
        QCOMPARE(wheels_shown(tab), windows_after);

        // The drawn keys do the same, and the boxes go on in groups of five.
        QTest::mouseClick(tab->lampboard, Qt::LeftButton, Qt::NoModifier,
                          tab->lampboard->key_centre(0));
        QCOMPARE(tab->keys_box->text(), QStringLiteral("AAAAA A"));
        QCOMPARE(tab->lamps_box->text().size(), 7);

        // Back to start: the next five presses light the same lamps again.
        CIPHERDESK_PRESS(tab, QStringLiteral("&Back to start"));
        QCOMPARE(wheels_shown(tab), start);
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
        const QStringList expected = {QStringLiteral("ADV"), QStringLiteral("AEW"),
                                      QStringLiteral("BFX"), QStringLiteral("BFY"),
                                      QStringLiteral("BFZ")};
        for (const QString &windows : expected) {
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
        ui::MachineTab *tab = fresh_machine_tab();
        QVERIFY(activate(ui::lab_window()));
        ui::RotorWindow *right = tab->rotor_windows[3];
        right->setFocus();
        QTest::keyClick(right, Qt::Key_Up);
        QTest::keyClick(right, Qt::Key_Up);
        QTest::keyClick(right, Qt::Key_Down);
        QCOMPARE(wheels_shown(tab), QStringLiteral("AAB"));
        QTest::mouseClick(right, Qt::LeftButton, Qt::NoModifier,
                          QPoint(right->width() / 2, right->height() - 4));
        QCOMPARE(wheels_shown(tab), QStringLiteral("AAA"));
        QTest::mouseClick(tab->rotor_windows[1], Qt::LeftButton, Qt::NoModifier,
                          QPoint(tab->rotor_windows[1]->width() / 2, 4));
        QCOMPARE(wheels_shown(tab), QStringLiteral("BAA"));
        const QPointF at(right->width() / 2.0, right->height() / 2.0);
        QWheelEvent wheel(at, QPointF(right->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(right, &wheel);
        QCOMPARE(wheels_shown(tab), QStringLiteral("BAY"));
        QVERIFY(tab->machine() && tab->machine()->windows()[3] == 24);
        QVERIFY(right->accessibleDescription().contains(QStringLiteral("notch at V")));
        // A hand-set window is the new start.
        tab->press_key(0);
        CIPHERDESK_PRESS(tab, QStringLiteral("&Back to start"));
        QCOMPARE(wheels_shown(tab), QStringLiteral("BAY"));
    }

    // Whole published messages, deciphered from the text under study.
    void encipherGivesThePublishedPlaintext_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("rotors");
        QTest::addColumn<QString>("reflector");
        QTest::addColumn<QString>("rings");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("plugs");
        QTest::addColumn<QString>("ciphertext");
        QTest::addColumn<QString>("plaintext");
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
        QVERIFY2(tab->machine().has_value(), qPrintable(tab->status->text()));
        ui::lab_window()->text_under_study->setPlainText(ciphertext);
        CIPHERDESK_PRESS(tab, QStringLiteral("E&ncipher"));
        QCOMPARE(tab->encipher_result->toPlainText(), plaintext);
    }

    // A setting the engine refuses is named, and nothing is enciphered.
    void refusedSettingIsNamed()
    {
        ui::MachineTab *tab = fresh_machine_tab();
        tab->plugs_box->setText(QStringLiteral("AB AC"));
        QVERIFY(!tab->machine());
        QVERIFY2(tab->status->text().contains(QLatin1Char('A')), qPrintable(tab->status->text()));
        ui::lab_window()->text_under_study->setPlainText(QStringLiteral("HELLO"));
        CIPHERDESK_PRESS(tab, QStringLiteral("E&ncipher"));
        QVERIFY(!tab->encipher_result->toPlainText().contains(QStringLiteral("HELLO")));
        tab->press_key(0);
        QVERIFY(tab->lamps_box->text().isEmpty());
        tab->plugs_box->setText(QStringLiteral("AB"));
        QVERIFY(tab->machine());
    }

    // Worked by hand (and checked with a model of both machines written apart from the
    // program): with rotors I II III and reflector B, the letters of "ei fb-a" give FOUCB
    // on this program's machine and FOUCO on the wartime one; the first four agree.
    void compareMarksTheFirstDifference()
    {
        ui::MachineTab *tab = fresh_machine_tab();
        ui::lab_window()->text_under_study->setPlainText(QStringLiteral("ei fb-a"));
        CIPHERDESK_PRESS(tab, QStringLiteral("&Compare"));
        QCOMPARE(tab->compare_ours->toPlainText(), QStringLiteral("FOUCB"));
        QCOMPARE(tab->compare_wartime->toPlainText(), QStringLiteral("FOUCO"));
        QVERIFY(tab->compare_ours->accessibleDescription().endsWith(
            QStringLiteral("Letters that differ: 5.")));
        // The marked letter is the fifth, in both boxes.
        QVERIFY(!tab->compare_ours->toHtml().contains(QStringLiteral(">F</span>")));
        QVERIFY(tab->compare_ours->toHtml().contains(QStringLiteral(">B</span>")));
        QVERIFY(tab->compare_wartime->toHtml().contains(QStringLiteral(">O</span>")));
        const QString why = tab->compare_reason->toPlainText();
        QVERIFY2(why.startsWith(QStringLiteral("1 of 5 letters differ. Letter 5: ")),
                 qPrintable(why));
        // Before letter 5 the wartime right rotor has turned five times (to F), this
        // program's rotor 1 four times.
        QVERIFY2(why.contains(QStringLiteral("stood at F")), qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("had turned 4 times")), qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("rotors I, II, III are wired differently")),
                 qPrintable(why));
    }

    // The middle rotor first steps at letter 22 (the right rotor III passes V), and the
    // double step comes at letter 101, once the middle rotor II has reached its notch E.
    void compareTellsTheWartimeStepping()
    {
        ui::MachineTab *tab = fresh_machine_tab();
        ui::lab_window()->text_under_study->setPlainText(QString(110, QLatin1Char('a')));
        CIPHERDESK_PRESS(tab, QStringLiteral("&Compare"));
        const QString why = tab->compare_reason->toPlainText();
        QVERIFY2(why.contains(QStringLiteral("first steps at letter 22, when the right rotor "
                                             "passes its notch at V")),
                 qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("At letter 101 comes the double step")),
                 qPrintable(why));
        QVERIFY(tab->compare_wartime->toPlainText()
                    .remove(QLatin1Char(' '))
                    .startsWith(QStringLiteral("BDZGOWCXLTKSBTMCDLPBMUQOFXYHCX")));
    }

    void compareRefusesWhatThisProgramsMachineLacks_data()
    {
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
        QVERIFY(tab->machine());
        ui::lab_window()->text_under_study->setPlainText(QStringLiteral("AAAAA"));
        CIPHERDESK_PRESS(tab, QStringLiteral("&Compare"));
        QVERIFY2(tab->compare_reason->toPlainText().contains(named),
                 qPrintable(tab->compare_reason->toPlainText()));
        QVERIFY(tab->compare_wartime->toPlainText().isEmpty());
    }

    // Every control the keyboard reaches is named for assistive tools, and Tab reaches the
    // lampboard, whose typing is the machine's keyboard.
    void everyControlIsNamedAndReachable()
    {
        ui::LabWindow *lab = ui::open_lab();
        QVERIFY(activate(lab));
        for (QWidget *w : lab->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(lab))
                continue;
            const auto *button = qobject_cast<QAbstractButton *>(w);
            QVERIFY2(!w->accessibleName().isEmpty() || (button && !button->text().isEmpty()) ||
                         qobject_cast<QTabBar *>(w),
                     w->metaObject()->className());
        }
        lab->text_under_study->setFocus();
        bool reached = false;
        for (int i = 0; i < 60 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = QApplication::focusWidget() == lab->machine_tab->lampboard;
        }
        QVERIFY(reached);
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestLabWindow)
#include "test_lab_window.moc"
