// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotor machine's Steps view: the signal path of the selected letter drawn through
// the plugboard, the three rotors and the reflector, and the table of every character.

#include "ciphers/steps.h"

#include <QWidget>

#include <memory>

namespace cipherdesk::ui {

// Five columns of 26 letters (plugboard, rotor 1, rotor 2, rotor 3, reflector), each
// rotor's step count and first wiring letter above it, and one character's path: forward
// in one colour, back in another (dashed). Scales with its size; colours from the palette.
class RotorPathDrawing : public QWidget {
    Q_OBJECT

public:
    explicit RotorPathDrawing(QWidget *parent = nullptr);

    // The character to draw; null for none.
    void show_row(const steps::EnigmaRow *row);

    // The words for the selected character: for a letter the nine letters of its path
    // in order, for any other character that it passed and nothing stepped.
    static QString describe(const steps::EnigmaRow &row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The Left and Right keys on the drawing.
    void step_requested(int delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<steps::EnigmaRow> row_;
};

// The whole view for the steps of one Encrypt. Shares the steps with nobody: it keeps
// them as long as it is shown.
std::unique_ptr<QWidget>
make_enigma_steps_view(const std::shared_ptr<const steps::EnigmaSteps> &steps);

}  // namespace cipherdesk::ui
