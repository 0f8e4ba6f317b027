// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cipher Lab's Machine tab: the wartime Enigma with its settings, rotor windows,
// keyboard and lampboard, the path of the last letter, whole texts, and the comparison
// with this program's rotor machine.

#include "ciphers/wartime_enigma.h"
#include "windows/lab/drawings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

#include <array>
#include <optional>

namespace cipherdesk::ui {

class MachineTab : public QWidget {
    Q_OBJECT

public:
    // `text_under_study` is the Lab's shared text box, which Encipher and Compare read.
    explicit MachineTab(QPlainTextEdit *text_under_study, QWidget *parent = nullptr);

    // Sets the boxes as the key sheets write them: wheels left to right ("II IV V", the
    // thin wheel first on M4), the reflector letter, rings and start as letters, plugs as
    // pairs. Entries the boxes cannot show are left as they are; the status line says
    // what the engine refuses.
    void set_settings(wartime::Model model, const QString &rotors, const QString &reflector,
                      const QString &rings, const QString &start, const QString &plugs);

    // Presses a key, as a click on the drawn key or a typed letter does.
    void press_key(int letter);
    void encipher();
    void compare();
    // Puts the rotors back at the start: the windows as last set by hand or by settings.
    void reset_to_start();

    // The machine as the boxes set it; none while a setting is refused.
    const std::optional<wartime::Machine> &machine() const { return machine_; }

    QComboBox *model_box = nullptr;
    std::array<QComboBox *, 4> wheel_boxes{};  // thin, left, middle, right
    std::array<QComboBox *, 4> ring_boxes{};
    std::array<RotorWindow *, 4> rotor_windows{};
    QComboBox *reflector_box = nullptr;
    QLineEdit *plugs_box = nullptr;
    QLabel *status = nullptr;
    QPushButton *reset_button = nullptr;
    Lampboard *lampboard = nullptr;
    QLineEdit *keys_box = nullptr;
    QLineEdit *lamps_box = nullptr;
    QPushButton *clear_button = nullptr;
    WartimePathDrawing *path_drawing = nullptr;
    QPushButton *encipher_button = nullptr;
    QPlainTextEdit *encipher_result = nullptr;
    QPushButton *compare_button = nullptr;
    QTextEdit *compare_ours = nullptr;
    QTextEdit *compare_wartime = nullptr;
    QPlainTextEdit *compare_reason = nullptr;  // the first difference, and the stepping

private:
    QWidget *make_settings();
    QWidget *make_keyboard();
    QWidget *make_texts();
    void fill_choices();
    void apply_settings();
    void show_windows();
    void window_turned();
    void show_comparison_texts(const QString &ours, const QString &wartime,
                               const std::vector<int> &differences);

    QPlainTextEdit *text_ = nullptr;
    std::array<QWidget *, 4> places_{};
    std::optional<wartime::Machine> machine_;
    bool filling_ = false;  // the boxes are being set, not changed by the user
};

}  // namespace cipherdesk::ui
