// SPDX-License-Identifier: GPL-3.0-or-later
// Walks every window that the main window and its menus open, pressing every button from
// the keyboard, and checks each window for what keyboard and screen-reader users need.

#include "app/menu_window.h"
#include "gui_test_support.h"
#include "windows/window_common.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>

using namespace cipherdesk;

namespace {

// The widgets of a layout, nested layouts included, top to bottom.
void collect_layout_widgets(QLayout *layout, QWidgetList &out)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            out.append(widget);
            // A plain container's own column counts in place.
            if (!qobject_cast<QAbstractScrollArea *>(widget) && widget->layout())
                collect_layout_widgets(widget->layout(), out);
        } else if (QLayout *inner = item->layout()) {
            collect_layout_widgets(inner, out);
        }
    }
}

QWidgetList layout_widgets(QWidget *window)
{
    QWidgetList widgets;
    if (auto *main = qobject_cast<QMainWindow *>(window))
        collect_layout_widgets(main->centralWidget()->layout(), widgets);
    else
        collect_layout_widgets(window->layout(), widgets);
    return widgets;
}

bool takes_tab_focus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
           widget->isVisibleTo(widget->window());
}

bool is_box(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (auto *b = qobject_cast<const QPushButton *>(widget))
        text += QStringLiteral(" \"%1\"").arg(b->text());
    else if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
    return text;
}

// Every fault found in one window, each a line naming the window and the widget.
QStringList check_window(QWidget *window)
{
    QStringList faults;
    const QString where = QStringLiteral("[%1] ").arg(window->windowTitle());
    if (window->parentWidget())
        faults << where + QStringLiteral("is not a top-level window");

    QSet<const QWidget *> buddies;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() && !label->text().trimmed().isEmpty())
            buddies.insert(label->buddy());

    const QWidgetList ordered = layout_widgets(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (is_box(widget)) {
            if (!buddies.contains(widget) && widget->accessibleName().trimmed().isEmpty())
                faults << where + describe(widget) +
                              QStringLiteral(": neither a label's buddy nor named");
            if (!takes_tab_focus(widget))
                faults << where + describe(widget) + QStringLiteral(": not reachable by Tab");
        }
        if (auto *b = qobject_cast<QPushButton *>(widget)) {
            if (!takes_tab_focus(b))
                faults << where + describe(b) + QStringLiteral(": not reachable by Tab");
            if (b->text().trimmed().isEmpty() && b->accessibleName().trimmed().isEmpty())
                faults << where + describe(b) + QStringLiteral(": has no text or name");
        }
        if ((is_box(widget) || qobject_cast<QPushButton *>(widget)) && !ordered.contains(widget))
            faults << where + describe(widget) + QStringLiteral(": not in the window's column");
    }

    // Tab order: from the first focusable widget, the focus chain meets the focusable
    // widgets in the order in which the column shows them.
    QWidgetList focusable;
    for (QWidget *widget : ordered)
        if (takes_tab_focus(widget))
            focusable.append(widget);
    if (!focusable.isEmpty()) {
        QWidgetList chain{focusable.first()};
        for (QWidget *w = focusable.first()->nextInFocusChain(); w != focusable.first();
             w = w->nextInFocusChain())
            if (focusable.contains(w))
                chain.append(w);
        if (chain != focusable) {
            QStringList expected, actual;
            for (QWidget *w : focusable)
                expected << describe(w);
            for (QWidget *w : chain)
                actual << describe(w);
            faults << where + QStringLiteral("tab order ") + actual.join(QStringLiteral(", ")) +
                          QStringLiteral(" differs from the layout ") +
                          expected.join(QStringLiteral(", "));
        }
    }
    return faults;
}

QSet<QWidget *> visible_windows()
{
    QSet<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->isVisible())
            windows.insert(widget);
    return windows;
}

struct Walk {
    QStringList visited;  // window titles, in the order first met
    QStringList faults;
    int presses = 0;
};

// Checks a window, then presses each of its buttons with the space bar, "Back" last so
// that the window stays shown while its other buttons are pressed, and walks every
// window that a press opens.
void walk(QWidget *window, Walk &state)
{
    state.visited << window->windowTitle();
    state.faults << check_window(window);

    QList<QPointer<QPushButton>> buttons;
    QList<QPointer<QPushButton>> backs;
    for (QWidget *widget : layout_widgets(window))
        if (auto *b = qobject_cast<QPushButton *>(widget))
            (b->text() == QLatin1String("Back") ? backs : buttons).append(b);
    buttons += backs;

    const QPointer<QWidget> alive(window);
    for (const QPointer<QPushButton> &b : buttons) {
        if (!alive || !b) {
            state.faults << QStringLiteral("a window or button vanished during the walk");
            return;
        }
        const QSet<QWidget *> before = visible_windows();
        QSignalSpy clicked(b.data(), &QPushButton::clicked);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b.data(), Qt::Key_Space);
        ++state.presses;
        if (clicked.count() != 1)
            state.faults << QStringLiteral("[%1] %2: the space bar does not press it")
                                .arg(window->windowTitle(), describe(b.data()));
        QWidgetList opened;
        for (QWidget *w : visible_windows())
            if (!before.contains(w))
                opened.append(w);
        // Each menu entry but "Back" opens one window, so the walk reaches them all.
        const bool menu = window->windowTitle() == QLatin1String("Encryption Menu") ||
                          window->windowTitle() == QLatin1String("Decryption Menu");
        if (menu && b->text() != QLatin1String("Back") && opened.size() != 1)
            state.faults << QStringLiteral("[%1] %2 opened %3 windows, not one")
                                .arg(window->windowTitle(), describe(b.data()))
                                .arg(opened.size());
        for (QWidget *w : opened)
            walk(w, state);
    }
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyWindowIsUsableFromTheKeyboardAndNamed()
    {
        MenuWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Walk state;
        walk(&main, state);
        qInfo().noquote() << "windows walked:" << state.visited.join(QStringLiteral(" | "));

        // The walk must reach the menus and the windows behind them, or it proves little.
        for (const QString &title :
             {QStringLiteral("Encryption"), QStringLiteral("Encryption Menu"),
              QStringLiteral("Decryption Menu"), QStringLiteral("Learn Menu \U0001F56E"),
              QStringLiteral("Enigma Machine \U0001F5B6")})
            QVERIFY2(state.visited.contains(title), qPrintable(title));
        QVERIFY2(state.faults.isEmpty(), qPrintable(state.faults.join(QLatin1Char('\n'))));
    }

    // The check itself must catch the faults it looks for.
    void checkFindsAnUnnamedBoxAndAWrongTabOrder()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Faulty"));
        auto *layout = new QVBoxLayout(&window);
        ui::add_label(layout, QStringLiteral("A label for nothing"));
        auto *unnamed = new QTextEdit;
        layout->addWidget(unnamed);
        QPushButton *first = ui::add_button(layout, QStringLiteral("First"));
        QPushButton *second = ui::add_button(layout, QStringLiteral("Second"));
        // Tab would go from the box to "Second" and only then to "First".
        QWidget::setTabOrder(unnamed, second);
        QWidget::setTabOrder(second, first);
        window.show();

        const QString faults = check_window(&window).join(QLatin1Char('\n'));
        QVERIFY2(faults.contains(QStringLiteral("neither a label's buddy nor named")),
                 qPrintable(faults));
        QVERIFY2(faults.contains(QStringLiteral("tab order")), qPrintable(faults));

        unnamed->setAccessibleName(QStringLiteral("Notes"));
        QWidget::setTabOrder(unnamed, first);
        QWidget::setTabOrder(first, second);
        QVERIFY2(check_window(&window).isEmpty(),
                 qPrintable(check_window(&window).join(QLatin1Char('\n'))));
    }
};

CIPHERDESK_GUI_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
