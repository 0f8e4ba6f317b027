// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/lab_window.h"

#include "actions/break_actions.h"
#include "actions/lab_actions.h"
#include "windows/enigma_window.h"
#include "windows/lab/cipher_windows.h"
#include "windows/window_common.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace cipherdesk::ui {

namespace {

// The one Lab of the process; QPointer turns null when the window is deleted on close.
QPointer<LabWindow> &the_lab()
{
    static QPointer<LabWindow> lab;
    return lab;
}

}  // namespace

QStringList lab_tab_names()
{
    // In LabTab's order.
    return {QStringLiteral("machine"), QStringLiteral("frequencies"), QStringLiteral("caesar"),
            QStringLiteral("break"),   QStringLiteral("crib"),        QStringLiteral("identify")};
}

std::optional<LabTab> lab_tab_named(const QString &name)
{
    const int at = lab_tab_names().indexOf(name);
    if (at < 0)
        return std::nullopt;
    return static_cast<LabTab>(at);
}

LabWindow::LabWindow() : QWidget(nullptr), cipher_windows_(std::make_unique<LabCipherWindows>(this))
{
    setWindowTitle(QStringLiteral("Cipher Lab"));
    setAccessibleName(windowTitle());

    auto *top = new QWidget;
    auto *top_layout = new QVBoxLayout(top);
    top_layout->setContentsMargins(0, 0, 0, 0);
    text_under_study = new QPlainTextEdit;
    text_under_study->setAccessibleName(QStringLiteral("Text under study"));
    text_under_study->setTabChangesFocus(true);
    text_under_study->setPlaceholderText(
        QStringLiteral("Type or paste a text here: every tab works on it."));
    auto *label = new QLabel(QStringLiteral("&Text under study:"));
    label->setBuddy(text_under_study);
    top_layout->addWidget(label);
    top_layout->addWidget(text_under_study);

    tabs = new QTabWidget;
    tabs->setAccessibleName(QStringLiteral("Lab tools"));
    // The pages, in LabTab's order.
    machine_tab = new MachineTab(text_under_study);
    tabs->addTab(machine_tab, QStringLiteral("&Machine"));
    frequencies_tab = new FrequenciesTab(text_under_study);
    tabs->addTab(frequencies_tab, QStringLiteral("&Frequencies"));
    caesar_tab = new CaesarTab(text_under_study, *cipher_windows_);
    tabs->addTab(caesar_tab, QStringLiteral("C&aesar"));
    break_tab = new BreakTab(text_under_study);
    tabs->addTab(break_tab, QStringLiteral("&Break Enigma"));
    crib_tab = new CribTab(text_under_study);
    tabs->addTab(crib_tab, QStringLiteral("C&rib"));
    identify_tab = new IdentifyTab(text_under_study, *cipher_windows_);
    tabs->addTab(identify_tab, QStringLiteral("&Identify"));

    // The text box and the tabs share the height; the user can move the line between them.
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(top);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 5);
    splitter->setChildrenCollapsible(false);
    // On a screen smaller than the tabs need, the Lab is sized down to the screen and
    // scrolls.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // the controls inside take the focus
    scroll->setWidget(splitter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    resize(1100, 1000);
}

LabWindow::~LabWindow() = default;

void LabWindow::show_tab(LabTab tab)
{
    tabs->setCurrentIndex(static_cast<int>(tab));
}

std::optional<LabTab> LabWindow::current_tab() const
{
    const int at = tabs->currentIndex();
    if (at < 0)
        return std::nullopt;
    return static_cast<LabTab>(at);
}

LabWindow *lab_window()
{
    return the_lab().data();
}

LabWindow *open_lab(LabTab tab, const QWidget *opener)
{
    QPointer<LabWindow> &lab = the_lab();
    const bool fresh = !lab;
    if (fresh) {
        // Its own owner: deleted when closed, and when the program quits with it open.
        lab = new LabWindow;
        lab->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, lab,
                         [] { delete the_lab().data(); });
        place_beside(lab, opener);
    }
    lab->show_tab(tab);
    lab->show();
    // Without an opener the frame the window system adds is known only now.
    if (fresh && !opener)
        keep_on_screen(lab);
    lab->raise();
    lab->activateWindow();
    return lab;
}

LabWindow *open_lab_with_rotor_machine(const QStringList &rotors, const QString &reflector,
                                       const QStringList &plugs, const QWidget *opener)
{
    LabWindow *lab = open_lab(LabTab::Machine, opener);
    const actions::WartimeBoxes boxes =
        actions::wartime_boxes_for_rotor_machine(rotors, reflector, plugs);
    lab->machine_tab->set_settings(boxes.model, boxes.wheels, boxes.reflector, boxes.rings,
                                   boxes.start, boxes.plugs);
    return lab;
}

LabWindow *open_lab_with_wartime_key(const wartime::Settings &key)
{
    LabWindow *lab = open_lab(LabTab::Machine);
    lab->machine_tab->set_settings(key.model, actions::wheels_text(key),
                                   wartime::reflector_name(key.reflector), actions::rings_text(key),
                                   actions::start_text(key), actions::plugs_text(key.plugboard));
    return lab;
}

QWidget *open_enigma_window_with_key(const actions::RotorKeyTexts &key, std::uint64_t count_before,
                                     const QString &ciphertext, const QWidget *opener)
{
    // Its own owner, as the Lab is: deleted when closed, or when the program quits.
    auto *window = new EnigmaApp(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [window] { delete window; });
    window->input_rotors->setText(key.rotors);
    window->input_reflector->setText(key.reflector);
    window->input_offsets->setText(QStringLiteral("0 0 0"));
    window->input_plugboard->setText(key.plugs);
    window->button_set_settings->click();
    // The machine moves on as it would have over the letters enciphered before.
    const auto skip = static_cast<qsizetype>(count_before % (std::uint64_t{26} * 26 * 26));
    if (skip > 0)
        window->enigma_machine.encipher(QString(skip, QLatin1Char('A')));
    // The ciphertext's letters, which the window's machine takes whatever else the text holds.
    const auto letters = actions::break_letters(ciphertext);
    QString capitals;
    for (const std::uint8_t l : letters ? letters.value() : std::vector<std::uint8_t>{})
        capitals += QChar(static_cast<char16_t>(u'A' + l));
    window->input_text->setText(capitals);
    window->button_encrypt->click();
    place_beside(window, opener);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QAction *add_open_in_lab_action(QWidget *window)
{
    auto *action = new QAction(kOpenInLabText, window);
    // Qt's own idiom: a modifier and a key, of two enums, combined into one int.
    // NOLINTNEXTLINE(bugprone-suspicious-enum-usage)
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [window] {
        // Asked when triggered, not when made: the window is whole by then.
        const std::optional<LabOpening> opening = lab_opening_for(window);
        LabWindow *lab = open_lab(opening ? opening->tab : LabTab::Machine, window);
        if (opening && !opening->text.isEmpty())
            lab->text_under_study->setPlainText(opening->text);
    });
    return action;
}

}  // namespace cipherdesk::ui
