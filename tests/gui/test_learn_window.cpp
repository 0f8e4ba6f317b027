// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_window.h"
#include "ciphers/learn_texts.h"
#include "gui_test_support.h"
#include "windows/learn_window.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QTextDocument>

using namespace cipherdesk;
using cipherdesk::testing::button;

namespace {

const QString kLearnButton = QStringLiteral("Learn \U0001F56E");

struct TopicButton {
    QString text;
    LearnTopic topic;
};

const QList<TopicButton> &topic_buttons()
{
    static const QList<TopicButton> all{
        {QStringLiteral("About this app"), LearnTopic::App},
        {QStringLiteral("Binary \u25E7"), LearnTopic::Binary},
        {QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF"), LearnTopic::Morse},
        {QStringLiteral("Caesars SPQR"), LearnTopic::Caesars},
        {QStringLiteral("Enigma"), LearnTopic::Enigma},
        {QStringLiteral("AES"), LearnTopic::Aes},
    };
    return all;
}

// The text label: the last widget of the window's column, below "Back".
QLabel *text_label(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout || layout->count() == 0)
        return nullptr;
    return qobject_cast<QLabel *>(layout->itemAt(layout->count() - 1)->widget());
}

}  // namespace

class TestLearnWindow : public QObject {
    Q_OBJECT

private slots:
    void newWindowIsBuiltInOrderAndShowsNoText()
    {
        LearnMenu window;
        QCOMPARE(window.parent, nullptr);
        QCOMPARE(window.parentWidget(), nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Learn Menu \U0001F56E"));
        QCOMPARE(window.styleSheet(), ui::kWindowColour);

        QStringList expected{QStringLiteral("Learn Menu")};
        for (const TopicButton &entry : topic_buttons())
            expected.append(entry.text);
        expected.append(QStringLiteral("Back"));
        expected.append(QString());
        QStringList actual;
        QLayout *layout = window.layout();
        QVERIFY(qobject_cast<QVBoxLayout *>(layout));
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *widget = layout->itemAt(i)->widget();
            QVERIFY(widget);
            if (auto *b = qobject_cast<QPushButton *>(widget)) {
                actual.append(b->text());
                QCOMPARE(b->styleSheet(), ui::kControlColour);
            } else if (auto *label = qobject_cast<QLabel *>(widget)) {
                actual.append(label->text());
                QCOMPARE(label->styleSheet(), QString());
            }
        }
        QCOMPARE(actual, expected);

        QLabel *label = text_label(&window);
        QVERIFY(label);
        QVERIFY(label->text().isEmpty());
        QCOMPARE(label->textFormat(), Qt::AutoText);
        QVERIFY(!label->wordWrap());
    }

    void widgetsAreFoundByTheirHandlersNames()
    {
        LearnMenu window;
        const QStringList names{QStringLiteral("show_app"),    QStringLiteral("show_binary"),
                                QStringLiteral("show_morse"),  QStringLiteral("show_caesars"),
                                QStringLiteral("show_enigma"), QStringLiteral("show_aes")};
        QLabel *label = window.findChild<QLabel *>(QStringLiteral("learn_text"));
        QCOMPARE(label, text_label(&window));
        for (int i = 0; i < names.size(); ++i) {
            auto *named = window.findChild<QPushButton *>(names.at(i));
            QVERIFY2(named, qPrintable(names.at(i)));
            QCOMPARE(named->text(), topic_buttons().at(i).text);
            named->click();
            QCOMPARE(label->text(), learn_text(topic_buttons().at(i).topic));
        }
        auto *back = window.findChild<QPushButton *>(QStringLiteral("back"));
        QVERIFY(back);
        QCOMPARE(back->text(), QStringLiteral("Back"));
    }

    void geometryIsTheInitialRequest()
    {
        LearnMenu window;
        QCOMPARE(window.geometry().topLeft(), QPoint(200, 200));
        QCOMPARE(window.geometry().size(), QSize(400, 200));
    }

    void eachButtonShowsItsOwnTextAsPlainText()
    {
        LearnMenu window;
        window.show();
        QLabel *label = text_label(&window);
        QVERIFY(label);
        for (const TopicButton &entry : topic_buttons()) {
            CIPHERDESK_PRESS(&window, entry.text);
            QCOMPARE(label->text(), learn_text(entry.topic));
            // Shown as typed: the automatic format must not take any text for HTML.
            QVERIFY(!Qt::mightBeRichText(label->text()));
        }
    }

    void aLaterButtonReplacesTheTextAndRepeatsShowItOnce()
    {
        LearnMenu window;
        QLabel *label = text_label(&window);
        CIPHERDESK_PRESS(&window, QStringLiteral("Enigma"));
        CIPHERDESK_PRESS(&window, QStringLiteral("AES"));
        QCOMPARE(label->text(), learn_text(LearnTopic::Aes));
        CIPHERDESK_PRESS(&window, QStringLiteral("AES"));
        QCOMPARE(label->text(), learn_text(LearnTopic::Aes));
    }

    void textMethodsSetAnyLabelTheyAreGiven()
    {
        LearnMenu window;
        QLabel other;
        window.show_caesars(&other);
        QCOMPARE(other.text(), learn_text(LearnTopic::Caesars));
        QVERIFY(text_label(&window)->text().isEmpty());
    }

    void buttonsWorkFromTheKeyboard()
    {
        LearnMenu window;
        window.show();
        QPushButton *morse = button(&window, QStringLiteral("Morse \u25AC\u25CF\u25AC\u25CF"));
        QVERIFY(morse);
        QVERIFY(morse->focusPolicy() & Qt::TabFocus);
        morse->setFocus();
        QTest::keyClick(morse, Qt::Key_Space);
        QCOMPARE(text_label(&window)->text(), learn_text(LearnTopic::Morse));
    }

    void longLinesWidenTheWindowInsteadOfWrapping()
    {
        LearnMenu window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CIPHERDESK_PRESS(&window, QStringLiteral("Binary \u25E7"));
        QLabel *label = text_label(&window);
        QApplication::processEvents();
        window.layout()->activate();
        const int needed = label->sizeHint().width();
        QVERIFY2(needed > 400, "the binary text's longest line is wider than the request");
        QVERIFY(window.width() >= needed);
        QVERIFY(label->width() >= needed);
    }

    void manyPressesInAnyOrderKeepOneWholeTextAndNoNewWidgets()
    {
        LearnMenu window;
        window.show();
        QLabel *label = text_label(&window);
        const int children = window.findChildren<QObject *>().size();
        QRandomGenerator random(20240611);
        for (int i = 0; i < 600; ++i) {
            const TopicButton &entry = topic_buttons().at(random.bounded(topic_buttons().size()));
            CIPHERDESK_PRESS(&window, entry.text);
            QCOMPARE(label->text(), learn_text(entry.topic));
        }
        QCOMPARE(window.findChildren<QObject *>().size(), children);
    }

    void backWithoutOpenerOnlyCloses()
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        LearnMenu window;
        window.show();
        CIPHERDESK_PRESS(&window, QStringLiteral("Back"));
        QVERIFY(!window.isVisible());
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->windowTitle()));
        QCOMPARE(QApplication::topLevelWidgets().size(), before.size() + 1);
    }

    void backShowsTheOpenerAgain()
    {
        QWidget opener;
        LearnMenu window(&opener);
        QCOMPARE(window.parent, &opener);
        QCOMPARE(window.parentWidget(), nullptr);
        window.show();
        QVERIFY(!opener.isVisible());
        CIPHERDESK_PRESS(&window, QStringLiteral("Back"));
        QVERIFY(!window.isVisible());
        QVERIFY(opener.isVisible());
    }

    void mainWindowOpensAFreshLearnWindowEachTime()
    {
        MenuWindow main;
        main.show();
        QVERIFY(!main.learn_window);
        CIPHERDESK_PRESS(&main, kLearnButton);
        QPointer<LearnMenu> first = main.learn_window.get();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->parent, static_cast<QWidget *>(&main));
        CIPHERDESK_PRESS(first, QStringLiteral("AES"));

        CIPHERDESK_PRESS(&main, kLearnButton);
        QVERIFY(!first);  // the earlier window is destroyed at once
        QVERIFY(main.learn_window);
        QVERIFY(main.learn_window->isVisible());
        QVERIFY(text_label(main.learn_window.get())->text().isEmpty());

        // Back from a Learn window brings back a main window that was closed meanwhile.
        main.close();
        CIPHERDESK_PRESS(main.learn_window.get(), QStringLiteral("Back"));
        QVERIFY(main.isVisible());
        QVERIFY(!main.learn_window->isVisible());
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestLearnWindow)
#include "test_learn_window.moc"
