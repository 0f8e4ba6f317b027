// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "app/menu_window.h"
#include "gui_test_support.h"
#include "windows/enigma_window.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

using namespace cipherdesk;
using namespace cipherdesk::testing;

namespace {

QStringList button_texts(QWidget *window)
{
    QStringList texts;
    for (QPushButton *b : buttons_of(window))
        texts.append(b->text());
    return texts;
}

// Collects Qt's warnings while a piece of code runs.
QStringList *g_messages = nullptr;
void record_message(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (g_messages)
        g_messages->append(text);
}

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test runs in a folder of its own, so that "Logo.png" is what it makes it.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
    }

    void mainWindowWithoutLogoOpensQuietly()
    {
        QStringList messages;
        g_messages = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(record_message);
        // Building the window is where a missing logo could make Qt warn; showing it on
        // the offscreen platform brings the platform's own notes, which are not ours.
        MenuWindow window;
        qInstallMessageHandler(previous);
        g_messages = nullptr;
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.windowTitle(), QStringLiteral("Encryption"));
        QCOMPARE(window.styleSheet(), QStringLiteral("background-color: #bba484"));
        QCOMPARE(window.geometry().topLeft(), QPoint(100, 100));
        QCOMPARE(button_texts(&window), (QStringList{"Encrypt \U0001F5B3", "Decrypt \U0001F5B6",
                                                     "Play \U0001F58E", "Learn \U0001F56E"}));
        for (QPushButton *b : buttons_of(&window))
            QCOMPARE(b->styleSheet(), QStringLiteral("background-color: #d4c5a9"));
        const QList<QLabel *> labels = window.centralWidget()->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 3);
        QVERIFY(labels[0]->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(labels[0]->contentsMargins(), QMargins(50, 50, 0, 0));
        QVERIFY(labels[1]->text().startsWith(QStringLiteral("Made By: ")));
        QVERIFY(labels[1]->text().endsWith(QStringLiteral(" \U0001F58E")));
        QCOMPARE(labels[1]->font().pointSize(), 12);
        QCOMPARE(labels[2]->text(), QStringLiteral("What do you want to do?"));
        QCOMPARE(labels[2]->font().pointSize(), 15);

        // Every button still works without the logo.
        CIPHERDESK_PRESS(&window, "Encrypt \U0001F5B3");
        CIPHERDESK_PRESS(&window, "Decrypt \U0001F5B6");
        QVERIFY(window.encrypt_menu && window.encrypt_menu->isVisible());
        QVERIFY(window.decrypt_menu && window.decrypt_menu->isVisible());
    }

    void logoIsStretchedToFourHundredSquare()
    {
        QImage wide(120, 30, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        QVERIFY(wide.save(QStringLiteral("Logo.png")));
        MenuWindow window;
        const QLabel *logo = window.centralWidget()->findChildren<QLabel *>().first();
        QCOMPARE(logo->pixmap(Qt::ReturnByValue).size(), QSize(400, 400));
        window.show();
        // The layout needs more room than the requested 400 x 200, so the window grows.
        QVERIFY(window.height() >= 450);
    }

    void playChangesNothing()
    {
        MenuWindow window;
        window.show();
        const int before = QApplication::topLevelWidgets().size();
        CIPHERDESK_PRESS(&window, "Play \U0001F58E");
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
        QVERIFY(!window.encrypt_menu && !window.decrypt_menu);
    }

    void mainWindowWidgetsAreFoundByName()
    {
        MenuWindow window;
        const struct {
            const char *name;
            QString text;
        } buttons[] = {{"show_encrypt_menu", QStringLiteral("Encrypt \U0001F5B3")},
                       {"show_decrypt_menu", QStringLiteral("Decrypt \U0001F5B6")},
                       {"play_menu", QStringLiteral("Play \U0001F58E")},
                       {"learn_menu", QStringLiteral("Learn \U0001F56E")}};
        for (const auto &entry : buttons) {
            auto *named = window.findChild<QPushButton *>(QLatin1String(entry.name));
            QVERIFY2(named, entry.name);
            QCOMPARE(named->text(), entry.text);
        }
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("question"))->text(),
                 QStringLiteral("What do you want to do?"));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("credit"))
                    ->text()
                    .startsWith(QStringLiteral("Made By: ")));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("logo")),
                 window.centralWidget()->findChildren<QLabel *>().first());
        window.findChild<QPushButton *>(QStringLiteral("learn_menu"))->click();
        QVERIFY(window.learn_window);
    }

    void menusListTheirButtonsInOrder()
    {
        MenuWindow window;
        CIPHERDESK_PRESS(&window, "Encrypt \U0001F5B3");
        CIPHERDESK_PRESS(&window, "Decrypt \U0001F5B6");
        EncryptMenu *enc = window.encrypt_menu.get();
        DecryptMenu *dec = window.decrypt_menu.get();
        QCOMPARE(enc->windowTitle(), QStringLiteral("Encryption Menu"));
        QCOMPARE(dec->windowTitle(), QStringLiteral("Decryption Menu"));
        QCOMPARE(enc->geometry().topLeft(), QPoint(200, 200));
        QCOMPARE(dec->geometry().topLeft(), QPoint(600, 600));
        QCOMPARE(label_texts(enc), QStringList{"Encryption Menu \U0001F5AE"});
        QCOMPARE(label_texts(dec), QStringList{"Decryption Menu"});
        QCOMPARE(button_texts(enc),
                 (QStringList{"Enigma \U0001F5B6", "Caesars SPQR", "Binary \u25E7",
                              "Morse \u25AC\u25CF\u25AC\u25CF", "AES", "RSA", "Back"}));
        QCOMPARE(button_texts(dec),
                 (QStringList{"Caesars SPQR", "Binary \u25E7", "Morse \u25AC\u25CF\u25AC\u25CF",
                              "Enigma \U0001F5B6", "AES", "RSA", "Back"}));
        QCOMPARE(enc->parent, static_cast<QWidget *>(&window));
        QCOMPARE(enc->styleSheet(), QStringLiteral("background-color: #bba484"));
        for (QPushButton *b : buttons_of(dec))
            QCOMPARE(b->styleSheet(), QStringLiteral("background-color: #d4c5a9"));
    }

    void reopeningAMenuDestroysTheOldOneWithItsWindows()
    {
        MenuWindow window;
        window.show();
        CIPHERDESK_PRESS(&window, "Encrypt \U0001F5B3");
        QPointer<QWidget> first_menu = window.encrypt_menu.get();
        CIPHERDESK_PRESS(first_menu.data(), "Enigma \U0001F5B6");
        QPointer<QWidget> machine = window.encrypt_menu->enigma_encrypt.get();
        QVERIFY(machine && machine->isVisible());
        first_menu->move(20, 20);

        CIPHERDESK_PRESS(&window, "Encrypt \U0001F5B3");
        QVERIFY(first_menu.isNull());
        QVERIFY(machine.isNull());
        QVERIFY(window.encrypt_menu->isVisible());
        QCOMPARE(window.encrypt_menu->geometry().topLeft(), QPoint(200, 200));
        QVERIFY(window.isVisible());
    }

    void backHidesOnlyTheMenu()
    {
        MenuWindow window;
        window.show();
        CIPHERDESK_PRESS(&window, "Decrypt \U0001F5B6");
        DecryptMenu *menu = window.decrypt_menu.get();
        CIPHERDESK_PRESS(menu, "Enigma \U0001F5B6");
        QPointer<QWidget> machine = menu->enigma_encrypt.get();
        window.hide();
        CIPHERDESK_PRESS(menu, "Back");
        QVERIFY(!menu->isVisible());
        QVERIFY(window.decrypt_menu.get() == menu);  // still in its slot
        QVERIFY(!window.isVisible());                // Back does not show the main window
        QVERIFY(machine && machine->isVisible());

        // The next press replaces the hidden menu, and its windows go with it.
        CIPHERDESK_PRESS(&window, "Decrypt \U0001F5B6");
        QVERIFY(machine.isNull());
    }

    void enigmaEntriesOpenIndependentWindows()
    {
        MenuWindow window;
        CIPHERDESK_PRESS(&window, "Encrypt \U0001F5B3");
        CIPHERDESK_PRESS(&window, "Decrypt \U0001F5B6");
        CIPHERDESK_PRESS(window.encrypt_menu.get(), "Enigma \U0001F5B6");
        CIPHERDESK_PRESS(window.decrypt_menu.get(), "Enigma \U0001F5B6");
        EnigmaApp *a = window.encrypt_menu->enigma_encrypt.get();
        EnigmaApp *b = window.decrypt_menu->enigma_encrypt.get();
        QVERIFY(a && b && a != b);
        QCOMPARE(a->parent, static_cast<QWidget *>(window.encrypt_menu.get()));
        QCOMPARE(b->parent, static_cast<QWidget *>(window.decrypt_menu.get()));
        CIPHERDESK_PRESS(a, "Set Settings");
        a->input_text->setText(QStringLiteral("ABC"));
        CIPHERDESK_PRESS(a, "Encrypt");
        QCOMPARE(a->enigma_machine.key_presses(), 3u);
        QCOMPARE(b->enigma_machine.key_presses(), 0u);

        // A second press in one menu leaves one window, fresh; the other menu's stays.
        QPointer<EnigmaApp> old = a;
        CIPHERDESK_PRESS(window.encrypt_menu.get(), "Enigma \U0001F5B6");
        QVERIFY(old.isNull());
        QCOMPARE(window.encrypt_menu->enigma_encrypt->enigma_machine.key_presses(), 0u);
        QVERIFY(window.decrypt_menu->enigma_encrypt.get() == b);
    }

    void closingTheMainWindowLeavesTheProgramRunning()
    {
        MenuWindow window;
        window.show();
        CIPHERDESK_PRESS(&window, "Encrypt \U0001F5B3");
        window.close();
        // With a menu still visible, the application has a visible window to live for.
        QVERIFY(window.encrypt_menu->isVisible());
        bool visible_left = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            visible_left = visible_left || w->isVisible();
        QVERIFY(visible_left);
    }

    void runsAsAProgramWithoutAWordOnTheConsole()
    {
        // The real binary, offscreen, in a folder without Logo.png: it must start, keep
        // running and write nothing. It is stopped after a moment.
        QProcess process;
        process.setWorkingDirectory(dir->path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(CIPHERDESK_GUI_PATH), QStringList());
        QVERIFY(process.waitForStarted());
        QVERIFY(!process.waitForFinished(1500));  // still running: the window is up
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void failingToStartSaysWhyOnStandardError()
    {
        // No platform to show windows on: Qt's fatal message says so and names the
        // platforms there are; the warning before it stays off the console unless the
        // user asks for Qt's messages.
        struct Case {
            const char *variable;
            bool warning_shown;
        };
        for (const Case &c : {Case{nullptr, false}, Case{"QT_MESSAGE_PATTERN", true},
                              Case{"QT_LOGGING_RULES", true}}) {
            QProcess process;
            process.setWorkingDirectory(dir->path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
            env.remove(QStringLiteral("QT_LOGGING_RULES"));
            if (c.variable)
                env.insert(QString::fromLatin1(c.variable),
                           QString::fromLatin1(qstrcmp(c.variable, "QT_LOGGING_RULES") == 0
                                                   ? "*.warning=true"
                                                   : "%{type}: %{message}"));
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(CIPHERDESK_GUI_PATH),
                          {QStringLiteral("-platform"), QStringLiteral("nonexistent")});
            QVERIFY(process.waitForFinished(30000));
            QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);
            const QByteArray err = process.readAllStandardError();
            QVERIFY2(err.contains("Available platform plugins are"), err.constData());
            QCOMPARE(err.contains("Could not find the Qt platform plugin \"nonexistent\""),
                     c.warning_shown);
            QCOMPARE(process.readAllStandardOutput(), QByteArray());
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
};

CIPHERDESK_GUI_TEST_MAIN(MenusTest)
#include "test_menus.moc"
