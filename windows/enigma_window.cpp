// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/enigma_window.h"

#include "actions/enigma_actions.h"
#include "windows/steps_views.h"

#include <QTextCursor>

namespace cipherdesk {

namespace {

// Takes the machine's settings and a text from the fields, hands them to the actions and writes
// the answer or the error text into one result box. The machine is a member that both buttons work
// on, so a press of Encrypt starts from the state the one before left. The Steps entry is given a
// closure after each press, from which that press can be worked out again.
QLineEdit *add_field(QVBoxLayout *layout, const QString &text, const QString &name)
{
    auto *field = new QLineEdit(text);
    field->setStyleSheet(ui::kControlColour);
    field->setAccessibleName(name);
    layout->addWidget(field);
    return field;
}

}  // namespace

EnigmaApp::EnigmaApp(QWidget *opener) : ui::ChildWindow(opener)
{
    initUI();
    ui::apply_window_colour(this);
    // Has to follow initUI, which makes output_text; before that the pointer is null.
    steps_entry = new ui::StepsEntry(this, output_text, QStringLiteral("Encrypt"));
}

void EnigmaApp::initUI()
{
    auto *layout = new QVBoxLayout(this);
    label_settings = ui::add_label(layout, QStringLiteral("Enigma Machine Settings:"));
    input_rotors = add_field(layout, QStringLiteral("I II III"), QStringLiteral("Rotors"));
    label_settings->setBuddy(input_rotors);
    input_reflector = add_field(layout, QStringLiteral("B"), QStringLiteral("Reflector"));
    input_offsets = add_field(layout, QStringLiteral("1 2 3"), QStringLiteral("Offsets"));
    label_plugboard = ui::add_label(layout, QStringLiteral("Plugboard Settings:"));
    input_plugboard = add_field(layout, QStringLiteral("AB CD EF"), QStringLiteral("Plugboard"));
    label_plugboard->setBuddy(input_plugboard);
    button_set_settings = ui::add_button(layout, QStringLiteral("Set Settings"));
    label_input_text = ui::add_label(layout, QStringLiteral("Enter text to encrypt or decrypt:"));
    input_text = add_field(layout, QString(), QStringLiteral("Text to encrypt or decrypt"));
    label_input_text->setBuddy(input_text);
    button_encrypt = ui::add_button(layout, QStringLiteral("Encrypt"));
    output_text = ui::add_result_box(layout);
    output_text->setStyleSheet(ui::kControlColour);
    output_text->setAccessibleName(QStringLiteral("Output"));

    connect(button_set_settings, &QPushButton::clicked, this, &EnigmaApp::set_enigma_settings);
    connect(button_encrypt, &QPushButton::clicked, this, &EnigmaApp::encrypt_text);

    setWindowTitle(QStringLiteral("Enigma Machine \U0001F5B6"));
    setGeometry(100, 100, 600, 400);
    show();
}

void EnigmaApp::set_enigma_settings()
{
    const actions::Outcome outcome =
        actions::set_enigma_settings(enigma_machine, input_rotors->text(), input_reflector->text(),
                                     input_offsets->text(), input_plugboard->text());
    show_messages(outcome ? outcome.value() : outcome.error().text);
}

void EnigmaApp::encrypt_text()
{
    const QString text = input_text->text();
    // The machine as this press finds it: its Steps window runs the press again from here.
    const EnigmaEncryptMenu before = enigma_machine;
    // Works on the member itself, so the copy above must be taken before this call, or the steps
    // would start from the machine as it stands afterwards.
    const actions::Outcome outcome = actions::encipher_enigma_text(enigma_machine, text);
    show_messages(QStringLiteral("Encrypted Text:"),
                  outcome ? outcome.value() : outcome.error().text);
    // The closure holds copies of machine and text, so later edits or presses do not change what
    // it shows. It is handed over after a failure too.
    steps_entry->action_ran([before, text] { return ui::enigma_steps_view(before, text); });
}

void EnigmaApp::show_messages(const QString &first, const std::optional<QString> &second)
{
    // Messages go in as plain text: a ciphertext or a pasted entry is never markup.
    output_text->clear();
    output_text->setPlainText(first);
    if (second) {
        // The second message becomes a paragraph of its own. A cursor's insertText takes no
        // markup, which keeps the rule above for this part as well.
        QTextCursor cursor(output_text->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(*second);
    }
}

}  // namespace cipherdesk
