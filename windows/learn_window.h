// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windows/window_common.h"

namespace cipherdesk {

// The Learn window: six buttons, each showing one explanatory text in the label below
// "Back". It takes no input and cannot fail; its opener is optional.
class LearnMenu : public ui::BackWindow {
public:
    explicit LearnMenu(QWidget *opener = nullptr);

    void initUI();

    // Each replaces the whole text of `label` with its Learn text.
    void show_app(QLabel *label);
    void show_binary(QLabel *label);
    void show_morse(QLabel *label);
    void show_caesars(QLabel *label);
    void show_enigma(QLabel *label);
    void show_aes(QLabel *label);
};

}  // namespace cipherdesk
