// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the Lab and the cipher windows: which tab and text a cipher window opens the
// Lab with, and the cipher windows the Lab opens with a text (and a key) in them.

#include "windows/lab/lab_window.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace cipherdesk {
class AESDecryptMenu;
class BinaryDecryptMenu;
class CaesarDecryptMenu;
class EnigmaApp;
class MorseDecryptMenu;
class RSADecryptMenu;
}  // namespace cipherdesk

namespace cipherdesk::ui {

struct LabOpening {
    LabTab tab = LabTab::Machine;
    // The window's text: an encryption window's result (without the words before it), a
    // decryption window's input. Empty when the window has none yet.
    QString text;
};

// How the Lab opens from `window`, or nothing when it is not a cipher window.
std::optional<LabOpening> lab_opening_for(const QWidget *window);

// The cipher windows opened from the Lab, one slot per kind, with the Lab as their
// opener (their Back shows it); a new one replaces the last of its kind, and they close
// with the Lab.
class LabCipherWindows {
public:
    explicit LabCipherWindows(QWidget *lab);
    ~LabCipherWindows();
    LabCipherWindows(const LabCipherWindows &) = delete;
    LabCipherWindows &operator=(const LabCipherWindows &) = delete;

    // A Caesar decryption window holding the key and the text, decrypted.
    CaesarDecryptMenu *open_caesar_decryption(int key, const QString &text);

    // The window that reads a text of this kind, as "what is this text?" names it, with the
    // text in its input box (and the key, for Caesar); null for a kind with no window.
    QWidget *open_for_kind(const QString &kind, const QString &text, std::optional<int> key);
    // That window's name ("the Morse decryption window"), or nothing.
    static std::optional<QString> window_for_kind(const QString &kind);

    CaesarDecryptMenu *caesar_decryption() const { return caesar_.get(); }
    MorseDecryptMenu *morse_decryption() const { return morse_.get(); }
    BinaryDecryptMenu *binary_decryption() const { return binary_.get(); }
    AESDecryptMenu *aes_decryption() const { return aes_.get(); }
    RSADecryptMenu *rsa_decryption() const { return rsa_.get(); }
    EnigmaApp *enigma() const { return enigma_.get(); }

private:
    QWidget *lab_;
    std::unique_ptr<CaesarDecryptMenu> caesar_;
    std::unique_ptr<MorseDecryptMenu> morse_;
    std::unique_ptr<BinaryDecryptMenu> binary_;
    std::unique_ptr<AESDecryptMenu> aes_;
    std::unique_ptr<RSADecryptMenu> rsa_;
    std::unique_ptr<EnigmaApp> enigma_;
};

}  // namespace cipherdesk::ui
