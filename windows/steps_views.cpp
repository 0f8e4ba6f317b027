// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/steps_views.h"

#include "actions/aes_actions.h"
#include "actions/enigma_actions.h"
#include "actions/messages.h"
#include "actions/rsa_actions.h"
#include "actions/text_actions.h"
#include "windows/crypto_steps.h"
#include "windows/enigma_steps.h"
#include "windows/text_cipher_steps.h"

namespace cipherdesk::ui {

namespace {

// Makes every Steps view by the same route: a fresh trace object is created, lent to the action by
// raw pointer while it runs, and then moved into the function that builds the widget. The action
// has to finish first, since it fills the trace. Where it returns an Outcome that the view needs,
// message_of turns that into a message, empty on success and the error text with its quotes
// shortened on failure.
QString message_of(const actions::Outcome &outcome)
{
    return outcome ? QString() : actions::shortened_quotes(outcome.error().text);
}

}  // namespace

std::unique_ptr<QWidget> enigma_steps_view(const EnigmaEncryptMenu &machine, const QString &text)
{
    // Enciphering steps the rotors, so it runs on a copy; the caller's machine keeps its starting
    // position and can produce the same view again.
    EnigmaEncryptMenu again = machine;
    auto steps = std::make_shared<steps::EnigmaSteps>();
    (void)actions::encipher_enigma_text(again, text, steps.get());
    return make_enigma_steps_view(std::move(steps));
}

std::unique_ptr<QWidget> caesar_steps_view(CaesarDirection direction, const QString &text,
                                           const QString &key_text)
{
    auto steps = std::make_shared<steps::CaesarSteps>();
    // A failed outcome does not stop the view: it is built from whatever was traced, together with
    // the error message.
    const actions::Outcome outcome = actions::caesar_text(direction, text, key_text, steps.get());
    return make_caesar_steps_view(std::move(steps), message_of(outcome));
}

std::unique_ptr<QWidget> morse_steps_view(bool encode, const QString &text)
{
    auto steps = std::make_shared<steps::MorseSteps>();
    const QString result = encode ? actions::encode_morse_text(text, steps.get())
                                  : actions::decode_morse_text(text, steps.get());
    // The view gets the Morse side in both directions: the result when encoding, the input when
    // decoding.
    return make_morse_steps_view(std::move(steps), encode ? result : text);
}

std::unique_ptr<QWidget> binary_steps_view(bool encode, const QString &text)
{
    auto steps = std::make_shared<steps::BinarySteps>();
    // The returned value is dropped on purpose, as the view is built from the trace alone.
    if (encode)
        (void)actions::encode_binary_text(text, steps.get());
    else
        (void)actions::decode_binary_text(text, steps.get());
    return make_binary_steps_view(std::move(steps));
}

std::unique_ptr<QWidget> aes_steps_view(bool encrypt, const QString &text, const QString &key_text,
                                        const QString &iv_text)
{
    auto steps = std::make_shared<steps::AesSteps>();
    // Key and IV go in as text, so the action does its own parsing and any error it finds reaches
    // the view.
    const actions::Outcome outcome =
        encrypt ? actions::encrypt_aes_text(text, key_text, iv_text, steps.get())
                : actions::decrypt_aes_text(text, key_text, iv_text, steps.get());
    return make_aes_steps_view(std::move(steps), message_of(outcome));
}

std::unique_ptr<QWidget> rsa_encrypt_steps_view(const QString &plaintext,
                                                const std::optional<QString> &public_key_pem)
{
    auto steps = std::make_shared<steps::RsaSteps>();
    // An empty key optional is passed through, so a press made without a key is repeated as it
    // was.
    const actions::Outcome outcome =
        actions::encrypt_rsa_text(plaintext, public_key_pem, steps.get());
    return make_rsa_steps_view(std::move(steps), message_of(outcome));
}

std::unique_ptr<QWidget> rsa_decrypt_steps_view(const QString &ciphertext_hex,
                                                const QString &private_key_pem)
{
    auto steps = std::make_shared<steps::RsaSteps>();
    const actions::Outcome outcome =
        actions::decrypt_rsa_text(ciphertext_hex, private_key_pem, steps.get());
    // Both RSA directions share one trace type and one view maker.
    return make_rsa_steps_view(std::move(steps), message_of(outcome));
}

}  // namespace cipherdesk::ui
