// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawn parts of the Lab's Machine tab: a rotor's window, the keyboard with its
// lampboard, and the path of one letter through the wartime machine. Each scales with
// its size and takes its colours from the palette.

#include "ciphers/wartime_enigma.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace cipherdesk::ui {

// A drawn control: focusable, named for assistive tools, with the sizes it asks for.
class DrawnControl : public QWidget {
    Q_OBJECT

public:
    DrawnControl(const QString &name, QSize hint, QSize minimum, QWidget *parent = nullptr);

    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return minimum_; }

private:
    QSize hint_;
    QSize minimum_;
};

// One wheel's window: the letter showing, with the letters before and after it, and the
// wheel's turnover notch marked. Turned with a click (upper half forward, lower half
// back), the mouse wheel, or Up and Down when it has the focus.
class RotorWindow : public DrawnControl {
    Q_OBJECT

public:
    RotorWindow(const QString &name, QWidget *parent = nullptr);

    int letter() const { return letter_; }
    void set_letter(int letter);
    // The notch letters of the wheel in this place ("" for none, as the thin wheel).
    void set_notches(const QString &notches);

signals:
    // The user turned the wheel to `letter`.
    void turned(int letter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void turn(int delta);
    void describe();

    QString notches_;
    int letter_ = 0;
    int wheel_delta_ = 0;  // mouse-wheel eighths of a degree not yet turned
};

// The keyboard and the lampboard in the machine's QWERTZ order: lamps above, keys below.
// A click on a key, or a letter typed while it has the focus, asks for a key press; the
// lamp of the last output stays lit.
class Lampboard : public DrawnControl {
    Q_OBJECT

public:
    explicit Lampboard(QWidget *parent = nullptr);

    // The lamp lit (0 to 25), or none.
    void light(std::optional<int> lamp);
    std::optional<int> lit() const { return lit_; }
    // The centre of a key, for tests and tools that press it as a user would.
    QPoint key_centre(int letter) const;

signals:
    void key_pressed(int letter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF cell(int letter, bool lamp) const;

    std::optional<int> lit_;
};

// The letter's way through the wartime machine: plugboard, each wheel right to left (its
// name, ring and window letter above it), the reflector, and back; forward in one colour,
// back in another, dashed.
class WartimePathDrawing : public DrawnControl {
    Q_OBJECT

public:
    explicit WartimePathDrawing(QWidget *parent = nullptr);

    void show_letter(const wartime::Settings &settings,
                     const std::optional<wartime::LetterSteps> &steps);
    // The words for the letter shown: the path in order, and which wheels stepped, why.
    static QString describe(const wartime::Settings &settings, const wartime::LetterSteps &steps);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    wartime::Settings settings_;
    std::optional<wartime::LetterSteps> steps_;
};

}  // namespace cipherdesk::ui
