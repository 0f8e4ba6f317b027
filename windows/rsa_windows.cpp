// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/rsa_windows.h"

#include "actions/rsa_actions.h"
#include "windows/steps_views.h"

namespace cipherdesk {

// Runs RSA encryption and decryption from two windows that share one pattern: initUI builds the
// widgets and connects the buttons, the handlers pass the work to the actions functions, and the
// result box shows either the value or the error text. Each press of Encrypt or Decrypt, failed
// ones included, also gives steps_entry a closure over copies of its inputs, from which the Steps
// view can be made later.
RSAEncryptMenu::RSAEncryptMenu(QWidget *opener, int key_length_)
    : ui::BackWindow(opener), key_length(key_length_)
{
    initUI();
    ui::apply_window_colour(this);
    // Built after initUI, because its constructor installs event filters on result_label, which is
    // null until then. The window is its QObject parent and deletes it.
    steps_entry = new ui::StepsEntry(this, result_label, QStringLiteral("Encrypt"));
}

// Runs once, from the constructor: Qt refuses a second layout on a widget that already has one.
void RSAEncryptMenu::initUI()
{
    setWindowTitle(QStringLiteral("RSA Encryption"));
    setGeometry(300, 300, 400, 200);
    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("RSA Encryption"));
    // The inner add_label call is evaluated before add_input_box is entered, so the label exists
    // before its box.
    plaintext_input = ui::add_input_box(
        layout, ui::add_label(layout, QStringLiteral("Plain Text:")), QStringLiteral("Plain Text"));
    connect(ui::add_button(layout, QStringLiteral("Encrypt")), &QPushButton::clicked, this,
            &RSAEncryptMenu::handle_rsa_encrypt);
    connect(ui::add_button(layout, QStringLiteral("Generate Keys")), &QPushButton::clicked, this,
            &RSAEncryptMenu::generate_keys);
    private_key_label = ui::add_label(layout, QStringLiteral("Private Key:"));
    private_key_output =
        ui::add_input_box(layout, private_key_label, QStringLiteral("Private Key"));
    public_key_label = ui::add_label(layout, QStringLiteral("Public Key:"));
    public_key_output = ui::add_input_box(layout, public_key_label, QStringLiteral("Public Key"));
    result_label = ui::add_result_box(layout);
    connect(ui::add_button(layout, QStringLiteral("Back")), &QPushButton::clicked, this,
            &RSAEncryptMenu::close_and_show_parent);
}

// Replaces both halves of the pair or neither: a failure returns before a member or key box
// changes, so an earlier pair stays in use. The work is done inside the click handler, and the
// window waits for it.
void RSAEncryptMenu::generate_keys()
{
    auto pair = actions::generate_rsa_keys(key_length);
    if (!pair) {
        ui::show_plain(result_label, pair.error().text);
        return;
    }
    private_key = std::move(pair.value().private_pem);
    public_key = std::move(pair.value().public_pem);
    private_key_output->setPlainText(*private_key);
    public_key_output->setPlainText(*public_key);
    ui::show_plain(result_label, QStringLiteral("RSA key pair generated successfully."));
}

void RSAEncryptMenu::handle_rsa_encrypt()
{
    const QString plaintext = plaintext_input->toPlainText();
    // Before the first successful key generation public_key is an empty optional; it is passed on
    // as it is, and the action deals with the absence.
    const auto outcome = actions::encrypt_rsa_text(plaintext, public_key);
    ui::show_plain(result_label, outcome ? QStringLiteral("RSA Encrypted Text: ") + outcome.value()
                                         : outcome.error().text);
    // Captured by value, since the view may be made after the plaintext box was edited or another
    // key pair generated.
    steps_entry->action_ran(
        [plaintext, key = public_key] { return ui::rsa_encrypt_steps_view(plaintext, key); });
}

RSADecryptMenu::RSADecryptMenu(QWidget *opener, int key_length_)
    : ui::ChildWindow(opener), key_length(key_length_)
{
    initUI();
    ui::apply_window_colour(this);
    steps_entry = new ui::StepsEntry(this, result_label, QStringLiteral("Decrypt"));
}

void RSADecryptMenu::initUI()
{
    setWindowTitle(QStringLiteral("RSA Decryption"));
    setGeometry(300, 300, 400, 200);
    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("RSA Decryption"));
    ciphertext_input =
        ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("Ciphertext (Hex):")),
                          QStringLiteral("Ciphertext (Hex)"));
    connect(ui::add_button(layout, QStringLiteral("Decrypt")), &QPushButton::clicked, this,
            &RSADecryptMenu::handle_rsa_decrypt);
    connect(ui::add_button(layout, QStringLiteral("Generate Keys")), &QPushButton::clicked, this,
            &RSADecryptMenu::generate_keys);
    private_key_label = ui::add_label(layout, QStringLiteral("Private Key:"));
    // Serves as output and input: generate_keys writes it and handle_rsa_decrypt reads it.
    private_key_output =
        ui::add_input_box(layout, private_key_label, QStringLiteral("Private Key"));
    result_label = ui::add_result_box(layout);
    // Unlike the other cipher windows, this result box has the control colour.
    result_label->setStyleSheet(ui::kControlColour);
}

void RSADecryptMenu::generate_keys()
{
    // This window reports nothing about its own key generation, success or failure; the
    // public half of the pair is dropped, so the key decrypts nothing made elsewhere.
    auto pair = actions::generate_rsa_keys(key_length);
    if (!pair)
        return;
    private_key = std::move(pair.value().private_pem);
    // Overwrites whatever key stood in the box, so the next Decrypt uses the new one.
    private_key_output->setPlainText(*private_key);
}

void RSADecryptMenu::handle_rsa_decrypt()
{
    const QString ciphertext = ciphertext_input->toPlainText();
    // Taken from the box at each press, so an edited or pasted key counts without touching
    // private_key.
    const QString key = private_key_output->toPlainText();
    const auto outcome = actions::decrypt_rsa_text(ciphertext, key);
    ui::show_plain(result_label, outcome ? QStringLiteral("Decrypted Text: ") + outcome.value()
                                         : outcome.error().text);
    // Holds the two strings this press used, not the boxes, whose text may change before the steps
    // are shown.
    steps_entry->action_ran(
        [ciphertext, key] { return ui::rsa_decrypt_steps_view(ciphertext, key); });
}

}  // namespace cipherdesk
