// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve cipher windows keep their own widgets: the same kinds, texts, accessible
// names, buddies and tab order as the table below, which was read from the windows as
// they stood before the Steps windows were added beside them. Whatever is added to reach
// the Steps windows (a context-menu entry, a shortcut) lives outside the windows' own
// widgets, so this table must not change when that is added.

#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace cipherdesk;

namespace {

// Wraps text in plain double quotes with no escaping, so an empty text still shows as "" in a
// line. The expected table and the description both use this form, so a change here has to match
// the lines in cases() that are spelled out by hand.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// One line per widget of the window itself (its direct children, in creation order),
// then the title and the Tab chain as positions in that list.
QStringList describe_window(QWidget *window)
{
    QStringList lines{QStringLiteral("title ") + quoted(window->windowTitle())};
    // Positions in this list are the numbers used by both buddy= and the tab line. They start at 0
    // and do not count the title line. Children that are windows in their own right, such as menus
    // and dialogs, are left out and take no number.
    QWidgetList own;
    for (QObject *child : window->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            own.append(w);
    for (QWidget *w : own) {
        // Both strings stay empty unless a branch below fills them. A widget of some other class
        // therefore still gets a line, with its class name and empty text, and an added widget
        // cannot go unnoticed.
        QString text;
        QString extra;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
            // The buddy is recorded by position, so a label tied to the wrong box shows up as a
            // different number. A buddy that is not a direct child of the window would read as -1.
            if (label->buddy())
                extra = QStringLiteral(" buddy=%1").arg(own.indexOf(label->buddy()));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            text = b->text();
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            text = line->text();
        } else if (auto *edit = qobject_cast<QTextEdit *>(w)) {
            text = edit->toPlainText();
        }
        // The four strings go into one arg() call, which substitutes them in a single pass.
        // Chained calls would treat a "%1" inside a widget's own text as a place marker.
        lines << QStringLiteral("%1 %2 name=%3%4")
                     .arg(QString::fromLatin1(w->metaObject()->className()), quoted(text),
                          quoted(w->accessibleName()), extra);
    }
    QStringList chain;
    QWidget *start = nullptr;
    // The chain is read from the first direct child that accepts Tab. The tab line thus records
    // the order around the ring from that widget, not which widget has the focus when the window
    // opens.
    for (QWidget *w : own)
        if (w->focusPolicy() & Qt::TabFocus) {
            start = w;
            break;
        }
    if (start) {
        QWidget *w = start;
        // Qt's focus chain is a ring that also runs through the window itself and through inner
        // widgets, such as the viewport of a text box. Those are stepped over but not listed, and
        // the walk ends when it comes back to its start.
        do {
            if (own.contains(w) && (w->focusPolicy() & Qt::TabFocus))
                chain << QString::number(own.indexOf(w));
            w = w->nextInFocusChain();
        } while (w && w != start);
    }
    // Written even when nothing takes Tab, so the last line of a description is always the tab
    // line.
    lines << QStringLiteral("tab ") + chain.join(QLatin1Char(' '));
    return lines;
}

// One window of the table: the row name, how to build it, and the exact lines describe_window must
// return for it.
struct Case {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    QStringList expected;
};

// Gives a function that builds a W on demand, so listing the cases creates no widgets. The window
// is made with a null argument and handed over as a QWidget owned by the caller's unique_ptr.
template <class W> std::function<std::unique_ptr<QWidget>()> maker()
{
    return [] { return std::make_unique<W>(nullptr); };
}

const QString kMorse = QStringLiteral("\u25AC\u25CF\u25AC\u25CF");
const QString kPlain = QStringLiteral("Plain Text: \U0001F5AE");

// The shape shared by the Caesar, Morse and binary windows, with or without a key box.
QStringList text_cipher_expected(const QString &title, const QString &input_label,
                                 const QString &action, bool key)
{
    // In these windows the heading label repeats the window title, and the input box has its
    // label's text as accessible name, symbol and colon included.
    QStringList lines{QStringLiteral("title ") + quoted(title),
                      QStringLiteral("QLabel %1 name=\"\"").arg(quoted(title)),
                      QStringLiteral("QLabel %1 name=\"\" buddy=2").arg(quoted(input_label)),
                      QStringLiteral("QTextEdit \"\" name=%1").arg(quoted(input_label))};
    // The key label and box take positions 3 and 4, pushing the action button, the result box and
    // Back from 3, 4, 5 to 5, 6, 7.
    if (key)
        lines << QStringLiteral("QLabel \"Key number:\" name=\"\" buddy=4")
              << QStringLiteral("QTextEdit \"\" name=\"Key number:\"");
    lines << QStringLiteral("QPushButton %1 name=\"\"").arg(quoted(action))
          << QStringLiteral("QTextEdit \"\" name=\"Result\"")
          << QStringLiteral("QPushButton \"Back\" name=\"\"");
    // Labels take no Tab, so with a key the chain skips 0, 1 and 3 and reads 2 4 5 6 7. Without
    // one it skips only 0 and 1.
    lines << (key ? QStringLiteral("tab 2 4 5 6 7") : QStringLiteral("tab 2 3 4 5"));
    return lines;
}

// Built afresh on each call. The data function and the test each call it and share only an index,
// so the order must be the same every time.
QList<Case> cases()
{
    return {
        {"Enigma",
         maker<EnigmaApp>(),
         {QStringLiteral("title \"Enigma Machine \U0001F5B6\""),
          QStringLiteral("QLabel \"Enigma Machine Settings:\" name=\"\" buddy=1"),
          QStringLiteral("QLineEdit \"I II III\" name=\"Rotors\""),
          QStringLiteral("QLineEdit \"B\" name=\"Reflector\""),
          QStringLiteral("QLineEdit \"1 2 3\" name=\"Offsets\""),
          QStringLiteral("QLabel \"Plugboard Settings:\" name=\"\" buddy=5"),
          QStringLiteral("QLineEdit \"AB CD EF\" name=\"Plugboard\""),
          QStringLiteral("QPushButton \"Set Settings\" name=\"\""),
          QStringLiteral("QLabel \"Enter text to encrypt or decrypt:\" name=\"\" buddy=8"),
          QStringLiteral("QLineEdit \"\" name=\"Text to encrypt or decrypt\""),
          QStringLiteral("QPushButton \"Encrypt\" name=\"\""),
          QStringLiteral("QTextEdit \"\" name=\"Output\""),
          QStringLiteral("tab 1 2 3 5 6 8 9 10")}},
        {"Caesar encryption", maker<CaesarEncryptMenu>(),
         text_cipher_expected(QStringLiteral("Caesars Encryption SPQR"), kPlain,
                              QStringLiteral("Encrypt"), true)},
        {"Caesar decryption", maker<CaesarDecryptMenu>(),
         text_cipher_expected(QStringLiteral("Caesars Decryption SPQR"),
                              QStringLiteral("Encrypted Text:"), QStringLiteral("Decrypt"), true)},
        {"Morse encryption", maker<MorseEncryptMenu>(),
         text_cipher_expected(QStringLiteral("Morse Encryption ") + kMorse, kPlain,
                              QStringLiteral("Encrypt"), false)},
        {"Morse decryption", maker<MorseDecryptMenu>(),
         text_cipher_expected(QStringLiteral("Morse Decryption ") + kMorse,
                              QStringLiteral("Encrypted Text:"), QStringLiteral("Decrypt"), false)},
        {"Binary encryption", maker<BinaryEncryptMenu>(),
         text_cipher_expected(QStringLiteral("Binary Encryption \u25E7"), kPlain,
                              QStringLiteral("Encrypt"), false)},
        {"Binary decryption", maker<BinaryDecryptMenu>(),
         text_cipher_expected(QStringLiteral("Binary Decryption \u25E7"),
                              QStringLiteral("Encrypted Text:"), QStringLiteral("Decrypt"), false)},
        {"AES encryption",
         maker<AESEncryptMenu>(),
         {QStringLiteral("title \"AES Encryption\""),
          QStringLiteral("QLabel \"AES Encryption\" name=\"\""),
          QStringLiteral("QLabel \"Plain Text: \U0001F5AE\" name=\"\" buddy=2"),
          QStringLiteral("QTextEdit \"\" name=\"Plain Text\""),
          QStringLiteral("QLabel \"Key:\" name=\"\" buddy=4"),
          QStringLiteral("QTextEdit \"\" name=\"Key\""),
          QStringLiteral("QLabel \"IV:\" name=\"\" buddy=6"),
          QStringLiteral("QTextEdit \"\" name=\"IV\""),
          QStringLiteral("QPushButton \"Encrypt\" name=\"\""),
          QStringLiteral("QPushButton \"Create key and IV\" name=\"\""),
          QStringLiteral("QTextEdit \"\" name=\"Result\""),
          QStringLiteral("QPushButton \"Back\" name=\"\""), QStringLiteral("tab 2 4 6 7 8 9 10")}},
        {"AES decryption",
         maker<AESDecryptMenu>(),
         {QStringLiteral("title \"AES Decryption\""),
          QStringLiteral("QLabel \"AES Decryption\" name=\"\""),
          QStringLiteral("QLabel \"Ciphertext:\" name=\"\" buddy=2"),
          QStringLiteral("QTextEdit \"\" name=\"Ciphertext\""),
          QStringLiteral("QLabel \"Key:\" name=\"\" buddy=4"),
          QStringLiteral("QTextEdit \"\" name=\"Key\""),
          QStringLiteral("QLabel \"IV:\" name=\"\" buddy=6"),
          QStringLiteral("QTextEdit \"\" name=\"IV\""),
          QStringLiteral("QPushButton \"Decrypt\" name=\"\""),
          QStringLiteral("QTextEdit \"\" name=\"Result\""),
          QStringLiteral("QPushButton \"Back\" name=\"\""), QStringLiteral("tab 2 4 6 7 8 9")}},
        {"RSA encryption",
         maker<RSAEncryptMenu>(),
         {QStringLiteral("title \"RSA Encryption\""),
          QStringLiteral("QLabel \"RSA Encryption\" name=\"\""),
          QStringLiteral("QLabel \"Plain Text:\" name=\"\" buddy=2"),
          QStringLiteral("QTextEdit \"\" name=\"Plain Text\""),
          QStringLiteral("QPushButton \"Encrypt\" name=\"\""),
          QStringLiteral("QPushButton \"Generate Keys\" name=\"\""),
          QStringLiteral("QLabel \"Private Key:\" name=\"\" buddy=6"),
          QStringLiteral("QTextEdit \"\" name=\"Private Key\""),
          QStringLiteral("QLabel \"Public Key:\" name=\"\" buddy=8"),
          QStringLiteral("QTextEdit \"\" name=\"Public Key\""),
          QStringLiteral("QTextEdit \"\" name=\"Result\""),
          QStringLiteral("QPushButton \"Back\" name=\"\""), QStringLiteral("tab 2 3 4 6 8 9 10")}},
        {"RSA decryption",
         maker<RSADecryptMenu>(),
         {QStringLiteral("title \"RSA Decryption\""),
          QStringLiteral("QLabel \"RSA Decryption\" name=\"\""),
          QStringLiteral("QLabel \"Ciphertext (Hex):\" name=\"\" buddy=2"),
          QStringLiteral("QTextEdit \"\" name=\"Ciphertext (Hex)\""),
          QStringLiteral("QPushButton \"Decrypt\" name=\"\""),
          QStringLiteral("QPushButton \"Generate Keys\" name=\"\""),
          QStringLiteral("QLabel \"Private Key:\" name=\"\" buddy=6"),
          QStringLiteral("QTextEdit \"\" name=\"Private Key\""),
          QStringLiteral("QTextEdit \"\" name=\"Result\""), QStringLiteral("tab 2 3 4 6 7")}},
    };
}

}  // namespace

// Each window is a data row of its own, so one that differs fails under its own name and the
// others are still checked.
class TestWindowWidgets : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test by the _data suffix, so the two must be renamed together.
    void everyCipherWindowKeepsItsWidgets_data()
    {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    void everyCipherWindowKeepsItsWidgets()
    {
        QFETCH(int, index);
        // Copied, not bound to a reference: at() refers into the temporary list, which is gone at
        // the end of this statement.
        const Case c = cases().at(index);
        const std::unique_ptr<QWidget> window = c.make();
        // Shown before it is read, so that whatever the window sets up on being shown is part of
        // the description.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList actual = describe_window(window.get());
        // Printed before the comparison, which leaves the function on a mismatch and reports only
        // where the lists first differ. The full text, unquoted, can be held against the table
        // line by line.
        if (actual != c.expected)
            qWarning().noquote() << "the window now reads:\n" + actual.join(QLatin1Char('\n'));
        QCOMPARE(actual, c.expected);
    }
};

// The moc output included below has to come after the class, because a Q_OBJECT class defined in a
// .cpp file gets its meta-object code that way.
CIPHERDESK_GUI_TEST_MAIN(TestWindowWidgets)
#include "test_window_widgets.moc"
