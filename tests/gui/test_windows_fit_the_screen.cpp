// SPDX-License-Identifier: GPL-3.0-or-later
// The new windows fit the screen. Where they open: the rule on hand-worked rectangles, then
// the real windows on Qt's offscreen screen (800 by 600 on Qt 5, 1024 by 768 on Qt 6), a
// cipher window at the screen's right edge where a window opened to its right would run off: each
// kind of Steps window, the Lab and the windows the Lab opens lie wholly inside the screen's
// available area. And a refusal that quotes a 300-letter entry, in every tab of the Lab, leaves the
// Lab as wide as it was: the entry is shortened and the line wraps.

#include "actions/enigma_actions.h"
#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/lab/cipher_windows.h"
#include "windows/lab/lab_window.h"
#include "windows/rsa_windows.h"
#include "windows/steps_window.h"
#include "windows/text_cipher_windows.h"
#include "windows/window_common.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <memory>

using namespace cipherdesk;

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool inside(const QWidget *window)
{
    return available().contains(window->frameGeometry());
}

QString where(const QWidget *window)
{
    const QRect f = window->frameGeometry();
    const QRect a = available();
    return QStringLiteral("%1 at %2,%3 %4x%5 on %6,%7 %8x%9")
        .arg(window->windowTitle())
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(a.x())
        .arg(a.y())
        .arg(a.width())
        .arg(a.height());
}

// Shows a window with its right edge on the screen's.
void show_at_right_edge(QWidget *window)
{
    window->show();
    window->move(available().right() + 1 - window->frameGeometry().width(), available().top());
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

using Fill = std::function<void(QWidget *)>;

template <class W> Fill typed(const QString &text, const QString &key, const QString &button)
{
    return [text, key, button](QWidget *window) {
        auto *w = static_cast<W *>(window);
        if constexpr (std::is_base_of_v<TextCipherWindow, W>)
            w->plaintext_input->setPlainText(text);
        else if constexpr (std::is_same_v<W, AESEncryptMenu>)
            w->plaintext_input->setPlainText(text);
        else
            w->ciphertext_input->setPlainText(text);
        if constexpr (std::is_base_of_v<CaesarWindow, W>)
            w->key_input->setPlainText(key);
        testing::press(window, button);
    };
}

void enigma_fill(QWidget *window)
{
    auto *w = static_cast<EnigmaApp *>(window);
    w->input_rotors->setText(QStringLiteral("I II III"));
    w->input_reflector->setText(QStringLiteral("B"));
    w->input_offsets->setText(QStringLiteral("0 0 0"));
    testing::press(window, QStringLiteral("Set Settings"));
    w->input_text->setText(QStringLiteral("HELLO WORLD"));
    testing::press(window, QStringLiteral("Encrypt"));
}

struct Kind {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    Fill fill;
};

template <class W> std::function<std::unique_ptr<QWidget>()> maker()
{
    return [] { return std::make_unique<W>(nullptr); };
}

QList<Kind> kinds()
{
    const QString encrypt = QStringLiteral("Encrypt");
    const QString decrypt = QStringLiteral("Decrypt");
    const QString none;
    return {
        {"Enigma", maker<EnigmaApp>(), enigma_fill},
        {"Caesar encryption", maker<CaesarEncryptMenu>(),
         typed<CaesarEncryptMenu>(QStringLiteral("Attack at dawn"), QStringLiteral("3"), encrypt)},
        {"Caesar decryption", maker<CaesarDecryptMenu>(),
         typed<CaesarDecryptMenu>(QStringLiteral("Dwwdfn dw gdzq"), QStringLiteral("3"), decrypt)},
        {"Morse encryption", maker<MorseEncryptMenu>(),
         typed<MorseEncryptMenu>(QStringLiteral("sos"), none, encrypt)},
        {"Morse decryption", maker<MorseDecryptMenu>(),
         typed<MorseDecryptMenu>(QStringLiteral("... --- ..."), none, decrypt)},
        {"Binary encryption", maker<BinaryEncryptMenu>(),
         typed<BinaryEncryptMenu>(QStringLiteral("Hi!"), none, encrypt)},
        {"Binary decryption", maker<BinaryDecryptMenu>(),
         typed<BinaryDecryptMenu>(QStringLiteral("[1000001] [1000010]"), none, decrypt)},
        {"AES encryption", maker<AESEncryptMenu>(),
         typed<AESEncryptMenu>(QStringLiteral("Meet me at noon."), none, encrypt)},
        {"AES decryption", maker<AESDecryptMenu>(),
         typed<AESDecryptMenu>(QStringLiteral("q83vEjRWeJA="), none, decrypt)},
        {"RSA encryption", maker<RSAEncryptMenu>(), [](QWidget *) {}},
        {"RSA decryption", maker<RSADecryptMenu>(), [](QWidget *) {}},
    };
}

void close_lab()
{
    if (ui::LabWindow *lab = ui::lab_window())
        lab->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The boxes a user types an entry into, in a tab: not the read-only ones, not the
// editors inside spin and combo boxes.
QList<QLineEdit *> entry_boxes(QWidget *tab)
{
    QList<QLineEdit *> boxes;
    for (QLineEdit *box : tab->findChildren<QLineEdit *>())
        if (!box->isReadOnly() && box->isVisibleTo(tab) &&
            !qobject_cast<QAbstractSpinBox *>(box->parentWidget()) &&
            !qobject_cast<QComboBox *>(box->parentWidget()))
            boxes << box;
    return boxes;
}

// Nothing in the tab needs more width than the Lab has.
QString overflow(ui::LabWindow *lab, int width, QWidget *tab)
{
    QCoreApplication::processEvents();
    if (lab->width() != width)
        return QStringLiteral("the Lab grew from %1 to %2").arg(width).arg(lab->width());
    if (lab->minimumSizeHint().width() > width)
        return QStringLiteral("the Lab needs %1").arg(lab->minimumSizeHint().width());
    for (QScrollArea *area : tab->findChildren<QScrollArea *>())
        if (area->horizontalScrollBar()->isVisible())
            return QStringLiteral("a horizontal scroll bar");
    return QString();
}

// Presses what acts on the tab's entries, and waits for a search it started to be stopped.
void act(ui::LabWindow *lab, QWidget *tab)
{
    for (const char *text : {"Brea&k", "R&un bombe", "E&ncipher", "&Compare"})
        if (QPushButton *b = testing::button(tab, QString::fromUtf8(text)); b && b->isEnabled())
            b->click();
    if (lab->break_tab->searching())
        lab->break_tab->stop_break();
    if (lab->crib_tab->searching())
        lab->crib_tab->stop_bombe();
    QTRY_VERIFY_WITH_TIMEOUT(!lab->break_tab->searching() && !lab->crib_tab->searching(), 60000);
}

}  // namespace

class TestWindowPlaces : public QObject {
    Q_OBJECT

private slots:
    void init() { close_lab(); }
    void cleanup() { close_lab(); }

    void theScreenIsSmall()
    {
        // The windows below are tested where room is short.
        QVERIFY2(
            available().width() <= 1024 && available().height() <= 768,
            qPrintable(QStringLiteral("%1x%2").arg(available().width()).arg(available().height())));
    }

    void theRuleOnHandWorkedRectangles_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("opener");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        const QRect screen(0, 0, 1024, 768);
        // Room on the right: 16 pixels to the right of the opener, level with it.
        QTest::newRow("right") << QSize(300, 200) << QRect(100, 100, 400, 300) << screen
                               << QRect(516, 100, 300, 200);
        // None on the right, some on the left: 700 - 16 - 400.
        QTest::newRow("left") << QSize(400, 300) << QRect(700, 50, 300, 300) << screen
                              << QRect(284, 50, 400, 300);
        // Room on neither side: moved in against the right edge; an opener low on the
        // screen gives a window that is moved up until its bottom is on the screen.
        QTest::newRow("moved in") << QSize(889, 560) << QRect(300, 400, 400, 300) << screen
                                  << QRect(135, 208, 889, 560);
        // Too wide and too tall for the screen: sized down to it.
        QTest::newRow("sized down")
            << QSize(1100, 1000) << QRect(10, 10, 100, 100) << screen << QRect(0, 0, 1024, 768);
        // A screen that does not start at 0 (a panel on the left and top, a second
        // screen) keeps the window on it.
        QTest::newRow("offset screen") << QSize(500, 400) << QRect(1100, 20, 900, 700)
                                       << QRect(1024, 30, 1024, 738) << QRect(1548, 30, 500, 400);
        // No opener: in the middle.
        QTest::newRow("no opener")
            << QSize(400, 300) << QRect() << screen << QRect(312, 234, 400, 300);
    }

    void theRuleOnHandWorkedRectangles()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, opener);
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        QCOMPARE(ui::placed_beside(frame, opener, screen), placed);
    }

    void aGrownWindowIsMovedBackIn()
    {
        const QRect screen(0, 0, 1024, 768);
        QCOMPARE(ui::moved_inside(QRect(715, 100, 889, 560), screen), QRect(135, 100, 889, 560));
        QCOMPARE(ui::moved_inside(QRect(-40, -10, 300, 200), screen), QRect(0, 0, 300, 200));
        QCOMPARE(ui::moved_inside(QRect(200, 300, 2000, 900), screen), QRect(0, 0, 1024, 768));
        QCOMPARE(ui::moved_inside(QRect(10, 10, 300, 200), screen), QRect(10, 10, 300, 200));
    }

    void everyKindOfStepsWindowOpensOnTheScreen_data()
    {
        QTest::addColumn<int>("index");
        const QList<Kind> all = kinds();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    void everyKindOfStepsWindowOpensOnTheScreen()
    {
        QFETCH(int, index);
        const Kind kind = kinds().at(index);
        const std::unique_ptr<QWidget> window = kind.make();
        show_at_right_edge(window.get());
        kind.fill(window.get());
        auto *entry = window->findChild<ui::StepsEntry *>();
        QVERIFY(entry);
        entry->show_steps();
        ui::StepsWindow *steps = entry->steps_window();
        QVERIFY(QTest::qWaitForWindowExposed(steps));
        QVERIFY2(inside(steps), qPrintable(where(steps)));
        // Opened before the first press, with its hint, and widened by the first view.
        steps->close();
        const std::unique_ptr<QWidget> second = kind.make();
        show_at_right_edge(second.get());
        auto *second_entry = second->findChild<ui::StepsEntry *>();
        second_entry->show_steps();
        QVERIFY(QTest::qWaitForWindowExposed(second_entry->steps_window()));
        kind.fill(second.get());
        QVERIFY2(inside(second_entry->steps_window()),
                 qPrintable(where(second_entry->steps_window())));
    }

    void aStepsWindowOpensBesideItsWindowWhereThereIsRoom()
    {
        CaesarEncryptMenu window(nullptr);
        window.show();
        window.move(available().topLeft());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.steps_entry->show_steps();
        QWidget *steps = window.steps_entry->steps_window();
        QVERIFY(QTest::qWaitForWindowExposed(steps));
        QVERIFY2(inside(steps), qPrintable(where(steps)));
        // Not over the window, where the screen leaves room beside it.
        const int room = available().right() - window.frameGeometry().right();
        if (room > steps->frameGeometry().width())
            QVERIFY(steps->frameGeometry().left() > window.frameGeometry().right());
        else
            QVERIFY(!steps->frameGeometry().intersects(window.frameGeometry()) ||
                    steps->frameGeometry().right() == available().right());
    }

    void theLabOpensOnTheScreen()
    {
        // From a cipher window at the screen's edge, by Ctrl+L.
        EnigmaApp window(nullptr);
        show_at_right_edge(&window);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.input_text, Qt::Key_L, Qt::ControlModifier);
        ui::LabWindow *lab = ui::lab_window();
        QVERIFY(lab);
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        QVERIFY2(inside(lab), qPrintable(where(lab)));
        close_lab();
        // With no opener (cipherdesk --lab).
        lab = ui::open_lab(ui::LabTab::Crib);
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        QVERIFY2(inside(lab), qPrintable(where(lab)));
    }

    void theWindowsTheLabOpensOpenOnTheScreen()
    {
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::Identify);
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        ui::LabCipherWindows &windows = lab->cipher_windows();
        for (const char *kind : {"morse", "binary", "caesar", "aes", "rsa", "enigma"}) {
            QWidget *opened =
                windows.open_for_kind(QString::fromLatin1(kind), QStringLiteral("ABC"), 3);
            QVERIFY2(opened, kind);
            QVERIFY(QTest::qWaitForWindowExposed(opened));
            QVERIFY2(inside(opened), qPrintable(where(opened)));
        }
        const actions::RotorKeyTexts key{QStringLiteral("I II III"), QStringLiteral("B"),
                                         QString()};
        QWidget *enigma =
            ui::open_enigma_window_with_key(key, 0, QStringLiteral("ILBDA AMTAZ"), lab);
        QVERIFY(QTest::qWaitForWindowExposed(enigma));
        QVERIFY2(inside(enigma), qPrintable(where(enigma)));
        enigma->close();
    }

    // A Steps window showing the refusal of a 300-letter entry stays on the screen and
    // never shows the entry whole.
    void aStepsWindowShowsARefusedLongEntryOnTheScreen()
    {
        const QString entry(300, QLatin1Char('V'));
        EnigmaApp enigma(nullptr);
        show_at_right_edge(&enigma);
        enigma.input_rotors->setText(entry);
        enigma.input_reflector->setText(QStringLiteral("B"));
        enigma.input_offsets->setText(QStringLiteral("0 0 0"));
        testing::press(&enigma, QStringLiteral("Set Settings"));
        enigma.input_text->setText(QStringLiteral("HELLO"));
        testing::press(&enigma, QStringLiteral("Encrypt"));
        CaesarEncryptMenu caesar(nullptr);
        show_at_right_edge(&caesar);
        typed<CaesarEncryptMenu>(QStringLiteral("Attack at dawn"), entry,
                                 QStringLiteral("Encrypt"))(&caesar);
        for (ui::StepsEntry *entry_point :
             {enigma.findChild<ui::StepsEntry *>(), caesar.findChild<ui::StepsEntry *>()}) {
            entry_point->show_steps();
            ui::StepsWindow *steps = entry_point->steps_window();
            QVERIFY(QTest::qWaitForWindowExposed(steps));
            QVERIFY2(inside(steps), qPrintable(where(steps)));
            for (QLabel *label : steps->findChildren<QLabel *>())
                QVERIFY2(!label->text().contains(entry), qPrintable(steps->windowTitle()));
        }
    }

    void aLongEntryIsShortenedInARefusalAndNeverWidensTheLab()
    {
        const QString entry(300, QLatin1Char('Q'));
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::Machine);
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        // At its own size, where nothing scrolls before the entry.
        lab->resize(1100, 1000);
        QCoreApplication::processEvents();
        const int width = lab->width();
        int refusals = 0;
        for (int t = 0; t < lab->tabs->count(); ++t) {
            QWidget *tab = lab->tabs->widget(t);
            lab->tabs->setCurrentIndex(t);
            // The text under study as the entry, then each box of the tab in turn.
            lab->text_under_study->setPlainText(entry);
            act(lab, tab);
            QString problem = overflow(lab, width, tab);
            QVERIFY2(problem.isEmpty(), qPrintable(lab->tabs->tabText(t) + ": " + problem));
            lab->text_under_study->setPlainText(QStringLiteral("ILBDA AMTAZ"));
            for (QLineEdit *box : entry_boxes(tab)) {
                const QString before = box->text();
                box->setText(entry);
                act(lab, tab);
                const QString name = lab->tabs->tabText(t) + ", " + box->accessibleName();
                problem = overflow(lab, width, tab);
                QVERIFY2(problem.isEmpty(), qPrintable(name + ": " + problem));
                // No line the Lab shows quotes the whole entry; a refusal quoting it gives
                // its start and length.
                for (QLabel *label : lab->findChildren<QLabel *>()) {
                    QVERIFY2(!label->text().contains(entry), qPrintable(name));
                    if (label->text().contains(QStringLiteral("(300 characters)"))) {
                        ++refusals;
                        QVERIFY2(label->text().contains(QString(24, QLatin1Char('Q')) +
                                                        QStringLiteral("\u2026\"")),
                                 qPrintable(label->text()));
                    }
                }
                box->setText(before);
            }
        }
        // The Break Enigma tab's settings of our machine quote the entry whole otherwise.
        QVERIFY(refusals >= 2);
        lab->break_tab->rotors_box->setText(entry);
        act(lab, lab->break_tab);
        QCOMPARE(lab->break_tab->status->text(),
                 QStringLiteral("ERROR: Rotors take three numerals I to V, not \"") +
                     QString(24, QLatin1Char('Q')) + QStringLiteral("\u2026\" (300 characters)"));
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestWindowPlaces)
#include "test_windows_fit_the_screen.moc"
