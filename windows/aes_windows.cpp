// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/aes_windows.h"

#include "actions/aes_actions.h"
#include "windows/steps_views.h"

namespace cipherdesk {

// Lays out the AES encryption and decryption windows and runs their buttons. Each constructor lets
// initUI create the boxes, then ties a StepsEntry to the result box, which must exist by then. A
// press takes the typed texts as they stand and passes them to an action, whose outcome holds
// either the result or an error. The handler shows whichever it got and leaves the Steps entry a
// closure that can build the step view of that same run. Decryption mirrors encryption but has no
// button to create a key.
AESEncryptMenu::AESEncryptMenu(QWidget *opener) : ui::BackWindow(opener)
{
    initUI();
    ui::apply_window_colour(this);
    steps_entry = new ui::StepsEntry(this, result_label, QStringLiteral("Encrypt"));
}

void AESEncryptMenu::initUI()
{
    setWindowTitle(QStringLiteral("AES Encryption"));
    setGeometry(300, 300, 400, 200);
    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("AES Encryption"));
    // The inner add_label call runs before add_input_box, so each caption enters the layout above
    // its box.
    plaintext_input =
        ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("Plain Text: \U0001F5AE")),
                          QStringLiteral("Plain Text"));
    key_input = ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("Key:")),
                                  QStringLiteral("Key"));
    IV_input = ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("IV:")),
                                 QStringLiteral("IV"));
    connect(ui::add_button(layout, QStringLiteral("Encrypt")), &QPushButton::clicked, this,
            &AESEncryptMenu::handle_aes_encrypt);
    connect(ui::add_button(layout, QStringLiteral("Create key and IV")), &QPushButton::clicked,
            this, &AESEncryptMenu::printkeyiv);
    result_label = ui::add_result_box(layout);
    connect(ui::add_button(layout, QStringLiteral("Back")), &QPushButton::clicked, this,
            &AESEncryptMenu::close_and_show_parent);
}

void AESEncryptMenu::handle_aes_encrypt()
{
    // All three boxes are read before anything is tested.
    const QString plaintext = plaintext_input->toPlainText();
    const QString key = key_input->toPlainText();
    const QString iv = IV_input->toPlainText();
    const auto outcome = actions::encrypt_aes_text(plaintext, key, iv);
    // The prefix marks success only; an error's text is shown without it. The screenshot tool
    // tests for this exact prefix to tell whether encryption worked, so change both together.
    ui::show_plain(result_label, outcome ? QStringLiteral("AES Encrypted Text: ") + outcome.value()
                                         : outcome.error().text);
    // Runs after a refused input too, so a failure can also be looked at step by step. The three
    // texts are captured by value, so editing the boxes later does not change what the steps show.
    steps_entry->action_ran(
        [plaintext, key, iv] { return ui::aes_steps_view(true, plaintext, key, iv); });
}

void AESEncryptMenu::printkeyiv()
{
    const auto made = actions::create_aes_key_and_iv();
    // On failure the handler returns before touching the key and IV boxes, so what was typed there
    // stays.
    if (!made) {
        ui::show_plain(result_label, made.error().text);
        return;
    }
    key_input->setPlainText(made.value().key);
    IV_input->setPlainText(made.value().iv);
    ui::show_plain(result_label, QStringLiteral("Random Key and IV generated successfully."));
}

AESDecryptMenu::AESDecryptMenu(QWidget *opener) : ui::BackWindow(opener)
{
    initUI();
    ui::apply_window_colour(this);
    steps_entry = new ui::StepsEntry(this, result_label, QStringLiteral("Decrypt"));
}

void AESDecryptMenu::initUI()
{
    setWindowTitle(QStringLiteral("AES Decryption"));
    setGeometry(300, 300, 400, 200);
    auto *layout = new QVBoxLayout(this);
    ui::add_label(layout, QStringLiteral("AES Decryption"));
    ciphertext_input = ui::add_input_box(
        layout, ui::add_label(layout, QStringLiteral("Ciphertext:")), QStringLiteral("Ciphertext"));
    key_input = ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("Key:")),
                                  QStringLiteral("Key"));
    IV_input = ui::add_input_box(layout, ui::add_label(layout, QStringLiteral("IV:")),
                                 QStringLiteral("IV"));
    connect(ui::add_button(layout, QStringLiteral("Decrypt")), &QPushButton::clicked, this,
            &AESDecryptMenu::handle_aes_decrypt);
    result_label = ui::add_result_box(layout);
    connect(ui::add_button(layout, QStringLiteral("Back")), &QPushButton::clicked, this,
            &AESDecryptMenu::close_and_show_parent);
}

void AESDecryptMenu::handle_aes_decrypt()
{
    const QString ciphertext = ciphertext_input->toPlainText();
    const QString key = key_input->toPlainText();
    const QString iv = IV_input->toPlainText();
    const auto outcome = actions::decrypt_aes_text(ciphertext, key, iv);
    ui::show_plain(result_label, outcome ? QStringLiteral("AES Decrypted Text: ") + outcome.value()
                                         : outcome.error().text);
    // As in encryption, copies of the texts go into the closure, and failed runs are handed over
    // as well; false selects the decryption view.
    steps_entry->action_ran(
        [ciphertext, key, iv] { return ui::aes_steps_view(false, ciphertext, key, iv); });
}

}  // namespace cipherdesk
