// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Support for the window tests: a main that selects Qt's offscreen platform when no
// platform is set, and ways to find and press the real widgets of a window.

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <cstdlib>

namespace cipherdesk::testing {

// The visible text of every button of a window, in layout (creation) order.
inline QList<QPushButton *> buttons_of(QWidget *window)
{
    return window->findChildren<QPushButton *>();
}

inline QPushButton *button(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Presses a button with the mouse, as a user would; fails the test if it is missing.
inline bool press(QWidget *window, const QString &text)
{
    QPushButton *b = button(window, text);
    if (!b)
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

inline QStringList label_texts(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// Replaces a box's text as typing or pasting would.
inline void type_into(QTextEdit *box, const QString &text)
{
    box->setFocus();
    box->setPlainText(text);
}

// One row of a window's column: the widget's class, its text and the widget itself.
struct Row {
    QString kind;
    QString text;
    QWidget *widget;
};

inline QList<Row> column(QWidget *window)
{
    QList<Row> rows;
    QLayout *layout = window->layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (auto *label = qobject_cast<QLabel *>(w))
            rows.append({QStringLiteral("QLabel"), label->text(), w});
        else if (auto *b = qobject_cast<QPushButton *>(w))
            rows.append({QStringLiteral("QPushButton"), b->text(), w});
        else if (auto *edit = qobject_cast<QTextEdit *>(w))
            rows.append({QStringLiteral("QTextEdit"), edit->toPlainText(), w});
        else
            rows.append({QStringLiteral("other"), QString(), w});
    }
    return rows;
}

// Compares a window's column with the rows expected (a null widget matches any), and
// checks that buttons and boxes have the control colour, all but `plain_widgets`, while
// labels have no style sheet of their own. Callers check QTest::currentTestFailed().
inline void check_column(const QList<Row> &rows, const QList<Row> &expected,
                         const QList<QWidget *> &plain_widgets)
{
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].kind, expected[i].kind);
        QCOMPARE(rows[i].text, expected[i].text);
        if (expected[i].widget)
            QCOMPARE(rows[i].widget, expected[i].widget);
        const bool control =
            rows[i].kind != QLatin1String("QLabel") && !plain_widgets.contains(rows[i].widget);
        QCOMPARE(rows[i].widget->styleSheet(),
                 control ? QStringLiteral("background-color: #d4c5a9") : QString());
    }
}

}  // namespace cipherdesk::testing

#define CIPHERDESK_PRESS(window, text)                                                             \
    QVERIFY2(cipherdesk::testing::press((window), (text)),                                         \
             qPrintable(QStringLiteral("no button ") + (text)))

// A test main that needs no display.
#define CIPHERDESK_GUI_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
