// SPDX-License-Identifier: GPL-3.0-or-later
// The way from each cipher window to its Steps window: "Show Steps" in the result box's
// context menu (right click, Menu key, Shift+F10) and Ctrl+T from any of its widgets;
// one Steps window per cipher window, raised rather than duplicated, following the
// window's action, and closed without touching the cipher window.

#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/steps_window.h"
#include "windows/text_cipher_windows.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

#include <functional>
#include <memory>

using namespace cipherdesk;

namespace {

struct Kind {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    QString action;  // the action button's text
};

template <class W> std::function<std::unique_ptr<QWidget>()> maker()
{
    return [] { return std::make_unique<W>(nullptr); };
}

QList<Kind> kinds()
{
    const QString encrypt = QStringLiteral("Encrypt");
    const QString decrypt = QStringLiteral("Decrypt");
    return {
        {"Enigma", maker<EnigmaApp>(), encrypt},
        {"Caesar encryption", maker<CaesarEncryptMenu>(), encrypt},
        {"Caesar decryption", maker<CaesarDecryptMenu>(), decrypt},
        {"Morse encryption", maker<MorseEncryptMenu>(), encrypt},
        {"Morse decryption", maker<MorseDecryptMenu>(), decrypt},
        {"Binary encryption", maker<BinaryEncryptMenu>(), encrypt},
        {"Binary decryption", maker<BinaryDecryptMenu>(), decrypt},
        {"AES encryption", maker<AESEncryptMenu>(), encrypt},
        {"AES decryption", maker<AESDecryptMenu>(), decrypt},
        {"RSA encryption", maker<RSAEncryptMenu>(), encrypt},
        {"RSA decryption", maker<RSADecryptMenu>(), decrypt},
    };
}

QTextEdit *result_box(QWidget *window)
{
    if (auto *enigma = dynamic_cast<EnigmaApp *>(window))
        return enigma->output_text;
    for (QTextEdit *box : window->findChildren<QTextEdit *>())
        if (box->accessibleName() == QLatin1String("Result"))
            return box;
    return nullptr;
}

QWidgetList steps_windows_titled(const QString &title)
{
    QWidgetList found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title && w->isVisible())
            found.append(w);
    return found;
}

QMenu *open_popup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *entry_in(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Show Steps"))
            return a;
    return nullptr;
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace

class TestStepsWindows : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    void everyCipherWindowOpensItsStepsWindow_data()
    {
        QTest::addColumn<int>("index");
        const QList<Kind> all = kinds();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    void everyCipherWindowOpensItsStepsWindow()
    {
        QFETCH(int, index);
        const Kind kind = kinds().at(index);
        const std::unique_ptr<QWidget> window = kind.make();
        window->show();
        QVERIFY(activate(window.get()));
        QTextEdit *box = result_box(window.get());
        QVERIFY(box);
        const QString title = QStringLiteral("Steps: ") + window->windowTitle();
        const int own_widgets = window->findChildren<QWidget *>().size();

        // Right click on the result box: Qt's own entries, then "Show Steps" with Ctrl+T.
        const QPoint inside = box->viewport()->rect().center();
        QContextMenuEvent right_click(QContextMenuEvent::Mouse, inside,
                                      box->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(box->viewport(), &right_click);
        QMenu *menu = open_popup();
        QVERIFY(menu);
        QAction *entry = entry_in(menu);
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        bool has_select_all = false;
        for (QAction *a : menu->actions())
            has_select_all |=
                a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Select All"));
        QVERIFY2(has_select_all, "the standard entries are kept");
        QVERIFY(menu->actions().indexOf(entry) > 0);
        entry->trigger();
        menu->close();

        const QWidgetList opened = steps_windows_titled(title);
        QCOMPARE(opened.size(), 1);
        QWidget *steps = opened.first();
        QVERIFY(steps->isWindow());
        QVERIFY(!steps->parentWidget());
        // Before the first action: a line saying what to press.
        auto *hint = steps->findChild<QLabel *>();
        QVERIFY(hint);
        QVERIFY2(hint->text().contains(QChar(u'\u201C') + kind.action + QChar(u'\u201D')),
                 qPrintable(hint->text()));

        // Ctrl+T from every widget of the window that takes the focus: the same Steps
        // window, raised, never a second one.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window.get()))
                continue;
            steps->hide();
            QVERIFY(activate(window.get()));
            w->setFocus();
            QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
            QVERIFY2(steps->isVisible(),
                     qPrintable(QString::fromLatin1(w->metaObject()->className())));
            QCOMPARE(steps_windows_titled(title).size(), 1);
            QCOMPARE(steps_windows_titled(title).first(), steps);
        }

        // The Menu key (the platform turns it into a keyboard context-menu request) and
        // Shift+F10 open the same menu from the keyboard.
        QVERIFY(activate(window.get()));
        box->setFocus();
        QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                   box->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(box, &menu_key);
        QVERIFY(open_popup() && entry_in(open_popup()));
        open_popup()->close();
        QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(open_popup() && entry_in(open_popup()));
        open_popup()->close();

        // Closing the Steps window leaves the cipher window as it was.
        const QString result_before = box->toPlainText();
        steps->close();
        // The closed menus go once the event loop has deleted them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QWidget *>().size(), own_widgets);
        QCOMPARE(box->toPlainText(), result_before);
        QVERIFY(window->isVisible());
    }

    // An open Steps window shows each new action at once; a closed one when reopened.
    void stepsWindowFollowsTheActions()
    {
        MorseEncryptMenu window(nullptr);
        window.show();
        ui::StepsEntry *entry = window.findChild<ui::StepsEntry *>();
        QVERIFY(entry);
        entry->show_steps();
        ui::StepsWindow *steps = entry->steps_window();
        QVERIFY(steps && steps->isVisible());
        QVERIFY(qobject_cast<QLabel *>(steps->content()));

        int made = 0;
        auto view_number = [&made](int n) {
            return [&made, n] {
                ++made;
                auto label = std::make_unique<QLabel>(QString::number(n));
                return std::unique_ptr<QWidget>(std::move(label));
            };
        };
        entry->action_ran(view_number(1));
        QCOMPARE(qobject_cast<QLabel *>(steps->content())->text(), QStringLiteral("1"));
        steps->close();
        entry->action_ran(view_number(2));
        entry->action_ran(view_number(3));
        QCOMPARE(made, 1);  // nothing is built for a closed window
        entry->show_steps();
        QCOMPARE(entry->steps_window(), steps);
        QCOMPARE(qobject_cast<QLabel *>(steps->content())->text(), QStringLiteral("3"));
        QCOMPARE(made, 2);
        entry->show_steps();  // raised again: nothing rebuilt
        QCOMPARE(made, 2);
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestStepsWindows)
#include "test_steps_windows.moc"
