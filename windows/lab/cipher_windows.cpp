// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/lab/cipher_windows.h"

#include "analysis/identify.h"
#include "windows/aes_windows.h"
#include "windows/enigma_window.h"
#include "windows/rsa_windows.h"
#include "windows/text_cipher_windows.h"
#include "windows/window_common.h"

namespace cipherdesk::ui {

namespace {

// The tab the Enigma windows open the Lab on: their text is a ciphertext, to be broken.
constexpr LabTab kEnigmaTab = LabTab::BreakEnigma;

// Gives null when the window is not a W, so each `if` below both tests the kind and binds the
// typed pointer. A null window fails each test as well. Classes derived from W match too, so a
// test for a base class has to come after those for its derived classes.
template <class W> const W *as(const QWidget *window)
{
    return qobject_cast<const W *>(window);
}

// A result box's result: what follows the words the window puts before it. A box that
// holds a message instead (a refused key, a new key pair) has no result.
QString result_after(const QTextEdit *box, const QString &words)
{
    const QString text = box->toPlainText();
    // The words must match exactly, with case and the trailing space or line break: "Caesar
    // Encrypted Text: KHOOR" gives "KHOOR". If a window changes its wording, the text comes back
    // empty here without any error.
    return text.startsWith(words) ? text.mid(words.size()) : QString();
}

// Encryption windows hand over their result box, decryption windows their input box, so the Lab
// gets ciphertext from both.
std::optional<LabOpening> text_cipher_opening(const QWidget *window)
{
    if (const auto *w = as<CaesarEncryptMenu>(window))
        return LabOpening{LabTab::Caesar,
                          result_after(w->result_label, QStringLiteral("Caesar Encrypted Text: "))};
    if (const auto *w = as<CaesarDecryptMenu>(window))
        return LabOpening{LabTab::Caesar, w->plaintext_input->toPlainText()};
    if (const auto *w = as<MorseEncryptMenu>(window))
        return LabOpening{LabTab::Identify,
                          result_after(w->result_label, QStringLiteral("Morse Encrypted Text: "))};
    if (const auto *w = as<BinaryEncryptMenu>(window))
        return LabOpening{LabTab::Identify,
                          result_after(w->result_label, QStringLiteral("Binary Encrypted Text: "))};
    // Both kinds share the base TextCipherWindow, so one cast to it reaches the input box of
    // either.
    if (as<MorseDecryptMenu>(window) || as<BinaryDecryptMenu>(window))
        return LabOpening{LabTab::Identify,
                          as<TextCipherWindow>(window)->plaintext_input->toPlainText()};
    return std::nullopt;
}

std::optional<LabOpening> crypto_opening(const QWidget *window)
{
    if (const auto *w = as<AESEncryptMenu>(window))
        return LabOpening{LabTab::Identify,
                          result_after(w->result_label, QStringLiteral("AES Encrypted Text: "))};
    if (const auto *w = as<AESDecryptMenu>(window))
        return LabOpening{LabTab::Identify, w->ciphertext_input->toPlainText()};
    if (const auto *w = as<RSAEncryptMenu>(window))
        return LabOpening{LabTab::Identify,
                          result_after(w->result_label, QStringLiteral("RSA Encrypted Text: "))};
    if (const auto *w = as<RSADecryptMenu>(window))
        return LabOpening{LabTab::Identify, w->ciphertext_input->toPlainText()};
    return std::nullopt;
}

// A new window of kind W in the slot, beside the Lab.
template <class W> W *fresh(std::unique_ptr<W> &slot, QWidget *lab)
{
    // The new window is built first and the assignment then destroys the old one. A pointer kept
    // from an earlier call for the same slot dangles after this.
    slot = std::make_unique<W>(lab);
    W *window = slot.get();
    // Placed before it is shown, so that it does not appear elsewhere first and then jump.
    place_beside(window, lab);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace

// The first test that fits decides. A cipher window with no result yet still gives an opening,
// with empty text; only a window that no test knows gives nothing.
std::optional<LabOpening> lab_opening_for(const QWidget *window)
{
    // The rotor machine's one window serves both directions; what it studies is what
    // "Encrypt" gave, the line under "Encrypted Text:".
    if (const auto *w = as<EnigmaApp>(window))
        return LabOpening{kEnigmaTab,
                          result_after(w->output_text, QStringLiteral("Encrypted Text:\n"))};
    if (auto opening = text_cipher_opening(window))
        return opening;
    return crypto_opening(window);
}

// The Lab is kept as a plain pointer and passed to each window that is opened, so it must outlive
// this object.
LabCipherWindows::LabCipherWindows(QWidget *lab) : lab_(lab)
{
}

// Defined here because the header only forward-declares the window classes, and unique_ptr needs
// the full class to delete one.
LabCipherWindows::~LabCipherWindows() = default;

CaesarDecryptMenu *LabCipherWindows::open_caesar_decryption(int key, const QString &text)
{
    CaesarDecryptMenu *window = fresh(caesar_, lab_);
    window->key_input->setPlainText(QString::number(key));
    window->plaintext_input->setPlainText(text);
    // Takes no arguments, so both boxes must be filled before the call.
    window->handle_caesar_encrypt();
    return window;
}

std::optional<QString> LabCipherWindows::window_for_kind(const QString &kind)
{
    using namespace analysis;
    // Keep these kinds in step with the branches of open_for_kind: a kind named here but not
    // handled there would promise a window that never opens.
    const std::pair<const char *, const char *> windows[] = {
        {kinds::morse, "the Morse decryption window"},
        {kinds::binary, "the binary decryption window"},
        {kinds::caesar, "the Caesar decryption window"},
        {kinds::aes, "the AES decryption window"},
        {kinds::rsa, "the RSA decryption window"},
        {kinds::enigma, "the Enigma machine window"}};
    for (const auto &[name, window] : windows)
        if (kind == QLatin1String(name))
            return QString::fromLatin1(window);
    return std::nullopt;
}

// Each branch goes through fresh, so a window already open for that kind is replaced and what the
// user typed in it is lost. An unknown kind returns null and leaves the open windows as they are.
QWidget *LabCipherWindows::open_for_kind(const QString &kind, const QString &text,
                                         std::optional<int> key)
{
    using namespace analysis;
    // The keyless codes are read at once; the others wait for the key the user knows.
    auto read_at_once = [&text](TextCipherWindow *window) {
        window->plaintext_input->setPlainText(text);
        window->handle_caesar_encrypt();
        return window;
    };
    if (kind == QLatin1String(kinds::morse))
        return read_at_once(fresh(morse_, lab_));
    if (kind == QLatin1String(kinds::binary))
        return read_at_once(fresh(binary_, lab_));
    // Without a key the window opens with 0 in its key box.
    if (kind == QLatin1String(kinds::caesar))
        return open_caesar_decryption(key.value_or(0), text);
    if (kind == QLatin1String(kinds::aes)) {
        AESDecryptMenu *window = fresh(aes_, lab_);
        window->ciphertext_input->setPlainText(text);
        return window;
    }
    if (kind == QLatin1String(kinds::rsa)) {
        RSADecryptMenu *window = fresh(rsa_, lab_);
        window->ciphertext_input->setPlainText(text);
        return window;
    }
    if (kind == QLatin1String(kinds::enigma)) {
        EnigmaApp *window = fresh(enigma_, lab_);
        window->input_text->setText(text);
        return window;
    }
    return nullptr;
}

}  // namespace cipherdesk::ui
