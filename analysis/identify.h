// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "What is this text?": ranked guesses at what made a text, among the program's own
// outputs and plain prose.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cipherdesk::analysis {

// The kinds, as the command-line tool names them.
namespace kinds {
inline const char *const english = "english";
inline const char *const german = "german";
inline const char *const morse = "morse";
inline const char *const binary = "binary";
inline const char *const caesar = "caesar";
inline const char *const enigma = "enigma";
inline const char *const aes = "aes";
inline const char *const rsa = "rsa";
inline const char *const pem_private_key = "pem-private-key";
inline const char *const pem_public_key = "pem-public-key";
inline const char *const base64 = "base64";
inline const char *const hex = "hex";
}  // namespace kinds

struct Guess {
    QString kind;
    double confidence = 0;           // 0 to 1; the guesses' confidences add up to 1 at most
    QStringList reasons;             // why, one sentence each
    std::optional<QString> decoded;  // where the kind needs no key: Morse, binary, Caesar
    std::optional<int> key;          // Caesar's key
};

// Every kind the text could be, most likely first; nothing for a text of white space only.
std::vector<Guess> identify(const QString &text);

}  // namespace cipherdesk::analysis
