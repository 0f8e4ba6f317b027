// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ciphers/enigma.h"
#include "windows/steps_window.h"
#include "windows/window_common.h"

#include <QLineEdit>
#include <QTextEdit>

#include <optional>

namespace cipherdesk {

// The rotor machine's window: four settings fields, "Set Settings", a text field and
// "Encrypt", which also deciphers since the machine does both with one operation.
class EnigmaApp : public ui::ChildWindow {
public:
    explicit EnigmaApp(QWidget *opener);

    void initUI();
    void set_enigma_settings();
    void encrypt_text();

    EnigmaEncryptMenu enigma_machine;

    QLabel *label_settings = nullptr;
    QLineEdit *input_rotors = nullptr;
    QLineEdit *input_reflector = nullptr;
    QLineEdit *input_offsets = nullptr;
    QLabel *label_plugboard = nullptr;
    QLineEdit *input_plugboard = nullptr;
    QPushButton *button_set_settings = nullptr;
    QLabel *label_input_text = nullptr;
    QLineEdit *input_text = nullptr;
    QPushButton *button_encrypt = nullptr;
    QTextEdit *output_text = nullptr;
    // Show Steps for "Encrypt": the result box's context menu and Ctrl+T.
    ui::StepsEntry *steps_entry = nullptr;

private:
    void show_messages(const QString &first, const std::optional<QString> &second = std::nullopt);
};

}  // namespace cipherdesk
