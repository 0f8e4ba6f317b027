// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Caesar, Morse and binary windows. All six have one shape: a top label, the input
// label and box, for Caesar a key label and box, the action button, the result box and
// Back. They differ only in their texts and in the engine that the action calls.

#include "ciphers/caesar.h"
#include "windows/steps_window.h"
#include "windows/window_common.h"

#include <QString>
#include <QStringView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace cipherdesk {

// The texts that tell the windows apart.
struct TextCipherTexts {
    QString title;  // also the top label
    QString input_label;
    QString action;         // the action button
    QString result_prefix;  // shown before the engine's result
};

class TextCipherWindow : public ui::BackWindow {
public:
    void initUI();
    // The action button's handler. Every window of this shape, decryption included, has
    // it under this one name.
    void handle_caesar_encrypt();

    QTextEdit *plaintext_input = nullptr;
    QTextEdit *result_label = nullptr;
    // Show Steps for the action button: the result box's context menu and Ctrl+T.
    ui::StepsEntry *steps_entry = nullptr;

protected:
    TextCipherWindow(QWidget *opener, TextCipherTexts texts);

    const TextCipherTexts &texts() const { return texts_; }

    // Boxes that stand between the input box and the action button; none by default.
    virtual void add_settings(QVBoxLayout *layout);
    // The whole text for the result box, for the input box's text.
    virtual QString outcome(const QString &input) const = 0;
    // How the Steps window shows the action on `input`, as the boxes stand now.
    virtual ui::StepsEntry::ViewMaker steps_view(const QString &input) const = 0;

private:
    const TextCipherTexts texts_;
};

// A keyless code: the result prefix and the engine's result, for any input.
class CodeWindow : public TextCipherWindow {
protected:
    using Engine = QString (*)(QStringView);
    using StepsView = std::unique_ptr<QWidget> (*)(const QString &input);
    CodeWindow(QWidget *opener, TextCipherTexts texts, Engine engine, StepsView steps);

    QString outcome(const QString &input) const override;
    ui::StepsEntry::ViewMaker steps_view(const QString &input) const override;

private:
    const Engine engine_;
    const StepsView steps_;
};

// The Caesar shift, with its key box read as a whole number on every press.
class CaesarWindow : public TextCipherWindow {
public:
    QTextEdit *key_input = nullptr;

protected:
    CaesarWindow(QWidget *opener, TextCipherTexts texts, CaesarDirection direction);

    void add_settings(QVBoxLayout *layout) override;
    QString outcome(const QString &input) const override;
    ui::StepsEntry::ViewMaker steps_view(const QString &input) const override;

private:
    const CaesarDirection direction_;
};

class CaesarEncryptMenu : public CaesarWindow {
public:
    explicit CaesarEncryptMenu(QWidget *opener);
};

class CaesarDecryptMenu : public CaesarWindow {
public:
    explicit CaesarDecryptMenu(QWidget *opener);
};

class MorseEncryptMenu : public CodeWindow {
public:
    explicit MorseEncryptMenu(QWidget *opener);
};

class MorseDecryptMenu : public CodeWindow {
public:
    explicit MorseDecryptMenu(QWidget *opener);
};

class BinaryEncryptMenu : public CodeWindow {
public:
    explicit BinaryEncryptMenu(QWidget *opener);
};

class BinaryDecryptMenu : public CodeWindow {
public:
    explicit BinaryDecryptMenu(QWidget *opener);
};

}  // namespace cipherdesk
