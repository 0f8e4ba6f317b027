// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --explain: the steps of an action on standard output, as aligned text before the
// result (--explain, --explain=text) or as one compact JSON document per text instead
// of the result (--explain=json). Standard error and the exit status stay as they are
// without it.

#include "actions/messages.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/steps.h"
#include "cli/cli.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cipherdesk::cli {

enum class ExplainFormat { Text, Json };

// The format --explain asks for, or nothing without it.
std::optional<ExplainFormat> explain_format(const Invocation &call);

// A failure before any text is read (settings, key files): with JSON, a document that
// says so; then the message on standard error. Gives the failure status.
int explain_failure(Invocation &call, ExplainFormat format, const QString &method,
                    const QString &action, const QString &message);

// Each runs the action on every text with its steps and writes them, then the result or
// the message as without --explain. They give the exit status.
int explain_enigma(Invocation &call, ExplainFormat format, EnigmaEncryptMenu &machine,
                   QStringList texts);
int explain_caesar(Invocation &call, ExplainFormat format, CaesarDirection direction,
                   const QString &key_text, QStringList texts);
int explain_morse(Invocation &call, ExplainFormat format, bool encode, QStringList texts);
int explain_binary(Invocation &call, ExplainFormat format, bool encode, QStringList texts);
int explain_aes(Invocation &call, ExplainFormat format, bool encrypt, const QString &key_text,
                const QString &iv_text, QStringList texts);
int explain_aes_keygen(Invocation &call, ExplainFormat format);
int explain_rsa(Invocation &call, ExplainFormat format, bool encrypt, const QString &key_pem,
                QStringList texts);
// Key generation writes its files itself; this tells what it made (or why it failed),
// and gives `status`.
int explain_rsa_keygen(Invocation &call, ExplainFormat format, const steps::RsaSteps &steps,
                       const std::optional<QString> &message, int status);

}  // namespace cipherdesk::cli
