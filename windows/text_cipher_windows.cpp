// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/text_cipher_windows.h"

#include "actions/text_actions.h"
#include "windows/steps_views.h"

#include <optional>
#include <utility>

namespace cipherdesk {

namespace {

// Builds the Caesar, Morse and binary windows on one shared layout. The base's initUI sets up the
// boxes, buttons and Steps entry; a press of the action button then asks the derived class for the
// result text and for a function that can build the matching steps view later. CodeWindow answers
// with two functions passed to its constructor, CaesarWindow by also reading its key box. The
// classes at the end supply only texts and a direction or such functions.
const QString kPlainTextLabel = QStringLiteral("Plain Text: \U0001F5AE");
const QString kEncryptedTextLabel = QStringLiteral("Encrypted Text:");
const QString kEncrypt = QStringLiteral("Encrypt");
const QString kDecrypt = QStringLiteral("Decrypt");
const QString kPlainTextPrefix = QStringLiteral("Plain Text: ");
const QString kMorseTitle = QStringLiteral("Morse %1 \u25AC\u25CF\u25AC\u25CF");
const QString kBinaryTitle = QStringLiteral("Binary %1 \u25E7");

}  // namespace

// Only stores the texts. The input box, result box and Steps entry do not exist until a derived
// constructor has called initUI.
TextCipherWindow::TextCipherWindow(QWidget *opener, TextCipherTexts texts)
    : ui::BackWindow(opener), texts_(std::move(texts))
{
}

// The order of the calls is the order on screen, from top to bottom.
void TextCipherWindow::initUI()
{
    setWindowTitle(texts_.title);
    setGeometry(300, 300, 400, 200);

    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, texts_.title);
    plaintext_input = ui::add_input_box(layout, ui::add_label(layout, texts_.input_label));
    // Lets a derived class put its own boxes between the input and the action button.
    add_settings(layout);
    connect(ui::add_button(layout, texts_.action), &QPushButton::clicked, this,
            &TextCipherWindow::handle_caesar_encrypt);
    result_label = ui::add_result_box(layout);
    connect(ui::add_button(layout, QStringLiteral("Back")), &QPushButton::clicked, this,
            &TextCipherWindow::close_and_show_parent);
    // Comes after the result box, which it takes as an argument. The action's text is passed on so
    // that the hint can name the button.
    steps_entry = new ui::StepsEntry(this, result_label, texts_.action);
}

// Adds nothing by default; CodeWindow keeps it that way.
void TextCipherWindow::add_settings(QVBoxLayout *)
{
}

// Runs for every cipher here, in both directions. The input is read once, so the result and its
// steps describe the same text even if the box is edited later.
void TextCipherWindow::handle_caesar_encrypt()
{
    const QString input = plaintext_input->toPlainText();
    ui::show_plain(result_label, outcome(input));
    steps_entry->action_ran(steps_view(input));
}

// `engine` turns the input into the result text and `steps` into its view; both are called only
// after a press of the button.
CodeWindow::CodeWindow(QWidget *opener, TextCipherTexts texts, Engine engine, StepsView steps)
    : TextCipherWindow(opener, std::move(texts)), engine_(engine), steps_(steps)
{
    // Built here rather than in the base, so that the layout is this class's.
    initUI();
    ui::apply_window_colour(this);
}

// Has no error case: whatever the engine returns is shown after the prefix.
QString CodeWindow::outcome(const QString &input) const
{
    return texts().result_prefix + engine_(input);
}

ui::StepsEntry::ViewMaker CodeWindow::steps_view(const QString &input) const
{
    // Captures copies and not the window, because the view may be built long after the run.
    return [steps = steps_, input] { return steps(input); };
}

CaesarWindow::CaesarWindow(QWidget *opener, TextCipherTexts texts, CaesarDirection direction)
    : TextCipherWindow(opener, std::move(texts)), direction_(direction)
{
    // Built here rather than in the base, so that initUI reaches this class's key box.
    initUI();
    ui::apply_window_colour(this);
}

// Called from initUI, and the only place where key_input is set; outcome and steps_view depend on
// it.
void CaesarWindow::add_settings(QVBoxLayout *layout)
{
    key_input = ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("Key number:")));
}

QString CaesarWindow::outcome(const QString &input) const
{
    // The key goes over as typed. If it is refused, the error text is shown alone, without the
    // result prefix.
    const actions::Outcome shifted =
        actions::caesar_text(direction_, input, key_input->toPlainText());
    return shifted ? texts().result_prefix + shifted.value() : shifted.error().text;
}

ui::StepsEntry::ViewMaker CaesarWindow::steps_view(const QString &input) const
{
    // Reads the key now, not inside the lambda, so a later edit of the box cannot change the steps
    // of this run.
    return [direction = direction_, input, key = key_input->toPlainText()] {
        return ui::caesar_steps_view(direction, input, key);
    };
}

// The braces hold the title, the input label, the action and the result prefix, in that order.
CaesarEncryptMenu::CaesarEncryptMenu(QWidget *opener)
    : CaesarWindow(opener,
                   {QStringLiteral("Caesars Encryption SPQR"), kPlainTextLabel, kEncrypt,
                    QStringLiteral("Caesar Encrypted Text: ")},
                   CaesarDirection::Encrypt)
{
}

CaesarDecryptMenu::CaesarDecryptMenu(QWidget *opener)
    : CaesarWindow(opener,
                   {QStringLiteral("Caesars Decryption SPQR"), kEncryptedTextLabel, kDecrypt,
                    kPlainTextPrefix},
                   CaesarDirection::Decrypt)
{
}

// The flag given to the steps view, true for encoding, must match the engine beside it, or the
// steps would explain the opposite direction.
MorseEncryptMenu::MorseEncryptMenu(QWidget *opener)
    : CodeWindow(
          opener,
          {kMorseTitle.arg(QStringLiteral("Encryption")), kPlainTextLabel, kEncrypt,
           QStringLiteral("Morse Encrypted Text: ")},
          [](QStringView text) { return actions::encode_morse_text(text); },
          [](const QString &text) { return ui::morse_steps_view(true, text); })
{
}

MorseDecryptMenu::MorseDecryptMenu(QWidget *opener)
    : CodeWindow(
          opener,
          {kMorseTitle.arg(QStringLiteral("Decryption")), kEncryptedTextLabel, kDecrypt,
           kPlainTextPrefix},
          [](QStringView text) { return actions::decode_morse_text(text); },
          [](const QString &text) { return ui::morse_steps_view(false, text); })
{
}

BinaryEncryptMenu::BinaryEncryptMenu(QWidget *opener)
    : CodeWindow(
          opener,
          {kBinaryTitle.arg(QStringLiteral("Encryption")), kPlainTextLabel, kEncrypt,
           QStringLiteral("Binary Encrypted Text: ")},
          [](QStringView text) { return actions::encode_binary_text(text); },
          [](const QString &text) { return ui::binary_steps_view(true, text); })
{
}

BinaryDecryptMenu::BinaryDecryptMenu(QWidget *opener)
    : CodeWindow(
          opener,
          {kBinaryTitle.arg(QStringLiteral("Decryption")), kEncryptedTextLabel, kDecrypt,
           kPlainTextPrefix},
          [](QStringView text) { return actions::decode_binary_text(text); },
          [](const QString &text) { return ui::binary_steps_view(false, text); })
{
}

}  // namespace cipherdesk
