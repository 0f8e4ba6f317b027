// SPDX-License-Identifier: GPL-3.0-or-later
// Every window is a Qt class of its own (qobject_cast and the meta-object know it), and
// the widgets kept in its fields carry the fields' names, so that findChild finds them.

#include "app/decrypt_menu.h"
#include "app/encrypt_menu.h"
#include "app/menu_window.h"
#include "gui_test_support.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/lab/lab_window.h"
#include "windows/learn_window.h"
#include "windows/rsa_windows.h"
#include "windows/steps_view_common.h"
#include "windows/steps_window.h"
#include "windows/text_cipher_windows.h"

#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace cipherdesk;

namespace {

using Fields = std::vector<std::pair<const char *, QWidget *>>;

// The window's class is known by name and by cast, and each field's widget is the one
// findChild gives for the field's name.
template <class W> void check_window(W *window, const char *class_name, const Fields &fields)
{
    // Starting from a plain QWidget pointer makes the cast below depend on what the object's
    // meta-object says, not on the type W known here.
    QWidget *as_widget = window;
    QCOMPARE(qobject_cast<W *>(as_widget), window);
    // Qt's class name includes the namespace, so "LearnMenu" is compared as
    // "cipherdesk::LearnMenu".
    QCOMPARE(QByteArray(as_widget->metaObject()->className()),
             QByteArray("cipherdesk::") + class_name);
    for (const auto &[name, widget] : fields) {
        // Needed before the comparison: if a field were null and no widget had its name, findChild
        // would give null too and the two would match. A failure returns only from this helper; it
        // marks the test as failed, but the caller goes on.
        QVERIFY2(widget, name);
        // The search goes through all levels, so a different widget found first under the same
        // name fails as well. The word "template" is required because the type of window depends
        // on W.
        QCOMPARE(window->template findChild<QWidget *>(QString::fromLatin1(name)), widget);
    }
}

// The C++ class of an object, as the compiler names it.
QString dynamic_class(const QObject *object)
{
    // typeid on the dereferenced object gives its run-time class, whatever the pointer's type. The
    // demangler allocates the name with malloc, hence free as the deleter. If it fails, the empty
    // string returned fails the namespace test in our_classes_in(), and the object is passed over.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? QString::fromLatin1(name.get()) : QString();
}

// Every object of our own classes in a window's tree (the window too) is known to Qt by its
// own class: a subclass without Q_OBJECT passes as its base, and qobject_cast to it fails.
// Returns the classes checked, or the first that Qt names otherwise.
QStringList our_classes_in(const QObject *root, QString *wrong)
{
    QStringList checked;
    // findChildren gives the descendants at every depth but not the object itself, so the root is
    // put in first.
    QList<const QObject *> all{root};
    for (const QObject *child : root->findChildren<QObject *>())
        all << child;
    for (const QObject *object : all) {
        const QString name = dynamic_class(object);
        // Qt's own widgets and helper objects are left out.
        if (!name.startsWith(QLatin1String("cipherdesk::")))
            continue;
        // Writes only while the string is empty. One string can therefore go through several calls
        // and still hold the first mismatch at the end.
        if (QLatin1String(object->metaObject()->className()) != name && wrong->isEmpty())
            *wrong = name + QStringLiteral(" is known to Qt as ") +
                     QLatin1String(object->metaObject()->className());
        if (!checked.contains(name))
            checked << name;
    }
    return checked;
}

}  // namespace

class WindowClassesTest : public QObject {
    Q_OBJECT

private slots:
    void cipherWindowsAreQtClassesWithNamedFields()
    {
        // Declared outside the blocks, so it outlives every window that is given it as its opener.
        // Each window is destroyed at the end of its own block, before the next is built.
        QWidget opener;
        {
            CaesarEncryptMenu w(&opener);
            check_window(&w, "CaesarEncryptMenu",
                         {{"plaintext_input", w.plaintext_input},
                          {"key_input", w.key_input},
                          {"result_label", w.result_label}});
            // The common base has to be known to Qt too, so that code holding only a QWidget can
            // find out that it is one of these windows.
            QVERIFY(qobject_cast<ui::BackWindow *>(static_cast<QWidget *>(&w)));
        }
        {
            CaesarDecryptMenu w(&opener);
            check_window(&w, "CaesarDecryptMenu",
                         {{"plaintext_input", w.plaintext_input}, {"key_input", w.key_input}});
        }
        {
            MorseEncryptMenu w(&opener);
            check_window(
                &w, "MorseEncryptMenu",
                {{"plaintext_input", w.plaintext_input}, {"result_label", w.result_label}});
        }
        {
            MorseDecryptMenu w(&opener);
            // result_label is a field of the base that the text cipher windows share, so the
            // shorter lists here repeat only part of what the encrypting windows have already
            // checked.
            check_window(&w, "MorseDecryptMenu", {{"result_label", w.result_label}});
        }
        {
            BinaryEncryptMenu w(&opener);
            check_window(&w, "BinaryEncryptMenu", {{"result_label", w.result_label}});
        }
        {
            BinaryDecryptMenu w(&opener);
            check_window(&w, "BinaryDecryptMenu", {{"result_label", w.result_label}});
        }
        {
            AESEncryptMenu w(&opener);
            check_window(&w, "AESEncryptMenu",
                         {{"plaintext_input", w.plaintext_input},
                          {"key_input", w.key_input},
                          {"IV_input", w.IV_input},
                          {"result_label", w.result_label}});
        }
        {
            AESDecryptMenu w(&opener);
            check_window(&w, "AESDecryptMenu",
                         {{"ciphertext_input", w.ciphertext_input},
                          {"key_input", w.key_input},
                          {"IV_input", w.IV_input},
                          {"result_label", w.result_label}});
        }
        {
            RSAEncryptMenu w(&opener, 1024);
            check_window(&w, "RSAEncryptMenu",
                         {{"plaintext_input", w.plaintext_input},
                          {"private_key_label", w.private_key_label},
                          {"private_key_output", w.private_key_output},
                          {"public_key_label", w.public_key_label},
                          {"public_key_output", w.public_key_output},
                          {"result_label", w.result_label}});
        }
        {
            RSADecryptMenu w(&opener, 1024);
            check_window(&w, "RSADecryptMenu",
                         {{"ciphertext_input", w.ciphertext_input},
                          {"private_key_label", w.private_key_label},
                          {"private_key_output", w.private_key_output},
                          {"result_label", w.result_label}});
        }
        {
            EnigmaApp w(&opener);
            check_window(&w, "EnigmaApp",
                         {{"label_settings", w.label_settings},
                          {"input_rotors", w.input_rotors},
                          {"input_reflector", w.input_reflector},
                          {"input_offsets", w.input_offsets},
                          {"label_plugboard", w.label_plugboard},
                          {"input_plugboard", w.input_plugboard},
                          {"button_set_settings", w.button_set_settings},
                          {"label_input_text", w.label_input_text},
                          {"input_text", w.input_text},
                          {"button_encrypt", w.button_encrypt},
                          {"output_text", w.output_text}});
        }
        {
            LearnMenu w;
            // With an empty list only the class name and the cast are checked.
            check_window(&w, "LearnMenu", {});
        }
    }

    // The Lab with all its tabs, and the Enigma window with its Steps window's table:
    // every class of ours inside them.
    void everyClassOfOursInTheWindowsIsAQtClass()
    {
        EnigmaApp window(nullptr);
        // The order matters: the settings are filled in and applied first, then the text is
        // encrypted, and only then are the steps shown, so that the Steps window has a run to show
        // when its objects are walked.
        window.input_rotors->setText(QStringLiteral("I II III"));
        window.input_reflector->setText(QStringLiteral("B"));
        window.input_offsets->setText(QStringLiteral("0 0 0"));
        window.button_set_settings->click();
        window.input_text->setText(QStringLiteral("HELLO"));
        window.button_encrypt->click();
        window.steps_entry->show_steps();
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::Machine);
        QString wrong;
        // The Steps window and the Lab are walked from their own roots, so they are covered
        // whether or not they are children of the Enigma window.
        QStringList checked = our_classes_in(&window, &wrong);
        checked << our_classes_in(window.steps_entry->steps_window(), &wrong);
        checked << our_classes_in(lab, &wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The walk reaches the classes it is for.
        for (const char *name : {"cipherdesk::ui::StepsTable", "cipherdesk::ui::StepsWindow",
                                 "cipherdesk::ui::LabWindow", "cipherdesk::ui::BreakTab",
                                 "cipherdesk::ui::SearchWorker"})
            QVERIFY2(checked.contains(QLatin1String(name)), name);
        // Searched for by Qt's base class and then cast, so a table that Qt did not know as
        // StepsTable would be found and fail on the cast.
        auto *table = window.steps_entry->steps_window()->findChild<QTableView *>();
        QVERIFY(qobject_cast<ui::StepsTable *>(table));
        // The Lab came from open_lab() and is not a local object, so it is closed here and not
        // left on screen for the next test.
        lab->close();
    }

    void menusAreQtClassesAndTheirButtonsAreNamedForTheirHandlers()
    {
        // Declared before the two menus that take it, and so destroyed after them.
        MenuWindow main_window;
        check_window(&main_window, "MenuWindow", {});
        EncryptMenu encrypt(&main_window);
        check_window(&encrypt, "EncryptMenu", {});
        DecryptMenu decrypt(&main_window);
        check_window(&decrypt, "DecryptMenu", {});

        // Pressing a button found by its handler's name fills that handler's slot.
        auto *button = encrypt.findChild<QPushButton *>(QStringLiteral("show_morse_encrypt"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The cast gives null both for an empty slot and for a window of another class, so this
        // one check covers both.
        QVERIFY(qobject_cast<MorseEncryptMenu *>(encrypt.morse_encrypt.get()));
        // In the decrypt menu, too, the Enigma handler and slot have "encrypt" in their names, and
        // the slot is filled with the same EnigmaApp class.
        button = decrypt.findChild<QPushButton *>(QStringLiteral("show_enigma_encrypt"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(qobject_cast<EnigmaApp *>(decrypt.enigma_encrypt.get()));
        button = decrypt.findChild<QPushButton *>(QStringLiteral("back"));
        QVERIFY(button);
        // Shown first, because a menu that was never shown is not visible anyway, and the last
        // check would pass without Back doing anything.
        decrypt.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!decrypt.isVisible());
    }
};

CIPHERDESK_GUI_TEST_MAIN(WindowClassesTest)
#include "test_window_classes.moc"
