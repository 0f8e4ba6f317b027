// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Steps views of the Caesar, Morse and binary windows.

#include "ciphers/morse_sound.h"
#include "ciphers/steps.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace cipherdesk::ui {

// The plain and the shifted alphabet as two strips, the shift drawn between them, and
// the selected letter's way from one to the other.
class CaesarStrips : public QWidget {
    Q_OBJECT

public:
    CaesarStrips(int shift, bool encrypt, QWidget *parent = nullptr);

    // The row to pick out; null for none.
    void show_row(const steps::CaesarRow *row);

    QSize sizeHint() const override { return {620, 150}; }
    QSize minimumSizeHint() const override { return {320, 110}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int shift_;
    bool encrypt_;
    std::optional<steps::CaesarRow> row_;
};

// The sound of a stretch of the message, to scale: tones as bars one unit a dot and three
// a dash, the gaps between them marked by their kind.
class MorseTimingStrip : public QWidget {
    Q_OBJECT

public:
    explicit MorseTimingStrip(MorseTiming timing, QWidget *parent = nullptr);

    // Starts the strip at the n-th code (0-based) of the message.
    void show_code(qsizetype code);
    qsizetype codes() const { return qsizetype(code_starts_.size()); }

    QSize sizeHint() const override { return {620, 90}; }
    QSize minimumSizeHint() const override { return {240, 70}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MorseTiming timing_;
    std::vector<std::size_t> code_starts_;  // the index of each code's first mark
    qsizetype code_ = 0;
};

std::unique_ptr<QWidget>
make_caesar_steps_view(const std::shared_ptr<const steps::CaesarSteps> &steps,
                       const QString &message);
// `code` is the Morse text whose sound the view plays: the result of an encoding or the
// input of a decoding.
std::unique_ptr<QWidget>
make_morse_steps_view(const std::shared_ptr<const steps::MorseSteps> &steps, const QString &code);
std::unique_ptr<QWidget>
make_binary_steps_view(const std::shared_ptr<const steps::BinarySteps> &steps);

}  // namespace cipherdesk::ui
