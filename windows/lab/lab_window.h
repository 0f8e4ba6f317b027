// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab: a top-level window of its own beside the cipher windows, for studying
// one text with several tools, one tab each, all sharing the text under study. One Lab
// per process: asking for it again brings it to the front.

#include "actions/lab_break_actions.h"
#include "windows/lab/break_tab.h"
#include "windows/lab/caesar_tab.h"
#include "windows/lab/crib_tab.h"
#include "windows/lab/frequencies_tab.h"
#include "windows/lab/identify_tab.h"
#include "windows/lab/machine_tab.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <memory>
#include <optional>

namespace cipherdesk::ui {

class LabCipherWindows;

// The Lab's tabs, in their order. A new tab is a value here, a name in lab_tab_names and
// a page made in LabWindow's constructor, each at its place in the order.
enum class LabTab {
    Machine,
    Frequencies,
    Caesar,
    BreakEnigma,
    Crib,
    Identify,
};

// The tabs' names in lower case, in order, as `cipherdesk --lab TAB` takes them.
QStringList lab_tab_names();
std::optional<LabTab> lab_tab_named(const QString &name);

class LabWindow : public QWidget {
    Q_OBJECT

public:
    LabWindow();
    ~LabWindow() override;

    void show_tab(LabTab tab);
    std::optional<LabTab> current_tab() const;

    // The cipher windows the Lab has opened, with a text or key from a tab in them.
    LabCipherWindows &cipher_windows() { return *cipher_windows_; }

    QPlainTextEdit *text_under_study = nullptr;
    QTabWidget *tabs = nullptr;
    MachineTab *machine_tab = nullptr;
    FrequenciesTab *frequencies_tab = nullptr;
    CaesarTab *caesar_tab = nullptr;
    IdentifyTab *identify_tab = nullptr;
    BreakTab *break_tab = nullptr;
    CribTab *crib_tab = nullptr;

private:
    std::unique_ptr<LabCipherWindows> cipher_windows_;
};

// The Lab window while it is open, else null.
LabWindow *lab_window();

// Opens the Lab (made when needed; it is deleted when closed) on `tab`, shown and raised;
// a new Lab opens beside `opener` (place_beside).
LabWindow *open_lab(LabTab tab = LabTab::Machine, const QWidget *opener = nullptr);

// Opens the Machine tab with the settings of this program's rotor machine: its rotors
// (rotor 1 first, which is the wartime right rotor), reflector and plug pairs. Rings and
// start are A.
LabWindow *open_lab_with_rotor_machine(const QStringList &rotors, const QString &reflector,
                                       const QStringList &plugs, const QWidget *opener);

// Opens the Machine tab with a wartime key, as a search found it.
LabWindow *open_lab_with_wartime_key(const wartime::Settings &key);

// Opens an Enigma window (its own, closed with the program) with our machine's key in its
// fields: rotors, reflector and plugs set, `count_before` letters enciphered first, and
// `ciphertext` deciphered; it opens beside `opener`.
QWidget *open_enigma_window_with_key(const actions::RotorKeyTexts &key, std::uint64_t count_before,
                                     const QString &ciphertext, const QWidget *opener);

inline const QString kOpenInLabText = QStringLiteral("Open in Lab");

// "Open in Lab" with Ctrl+L, an action of `window` that works from any of its widgets.
// From a cipher window it opens the Lab on the tab that fits the window, with the
// window's text under study (lab_opening_for); from any other, on the Machine tab.
QAction *add_open_in_lab_action(QWidget *window);

}  // namespace cipherdesk::ui
