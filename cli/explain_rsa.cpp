// SPDX-License-Identifier: GPL-3.0-or-later
// --explain for the RSA-OAEP: its rows and facts in text and JSON (cli/explain_writer.h
// writes them).
#include "actions/rsa_actions.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"

#include <utility>

namespace cipherdesk::cli {

using namespace explain_writer;

namespace {

// Key facts common to all three actions come first; the rest depends on the action. The prime
// sizes are not included here, so explain_rsa_keygen adds them itself.
QJsonObject rsa_json(const steps::RsaSteps &steps)
{
    QJsonObject json{
        {QStringLiteral("modulus_bits"), steps.key.modulus_bits},
        {QStringLiteral("public_exponent"), json_number_or_text(steps.key.public_exponent)},
        {QStringLiteral("max_message_bytes"), steps.max_message_bytes},
        {QStringLiteral("oaep"), QJsonObject{{QStringLiteral("hash"), steps.oaep.hash},
                                             {QStringLiteral("mgf1_hash"), steps.oaep.mgf1_hash},
                                             {QStringLiteral("label"), steps.oaep.label}}}};
    // Making a key involves no message, so the two sizes are left out instead of being shown as 0.
    if (steps.action != steps::RsaSteps::Action::Keygen) {
        json.insert(QStringLiteral("message_bytes"), steps.message_bytes);
        json.insert(QStringLiteral("ciphertext_bytes"), steps.ciphertext_bytes);
    }
    if (!steps.refused_by.isEmpty())
        json.insert(QStringLiteral("refused_by"), steps.refused_by);
    return json;
}

// Zero stands for "nothing to report" in several fields, so lines appear only for facts the run
// reached. A run that stopped before the key was known shows no key, padding or limit lines.
QString rsa_text(const steps::RsaSteps &steps)
{
    QString text;
    if (steps.key.modulus_bits != 0) {
        text += QStringLiteral("Key: a %1-bit modulus (k = %2 bytes), public exponent %3\n")
                    .arg(steps.key.modulus_bits)
                    .arg(steps.key.modulus_bytes)
                    .arg(steps.key.public_exponent);
        // Only the lengths of the primes are printed, never their values.
        if (steps.action == steps::RsaSteps::Action::Keygen)
            text += QStringLiteral("Primes: %1 and %2 bits (they stay in the private key file)\n")
                        .arg(steps.key.prime1_bits)
                        .arg(steps.key.prime2_bits);
        text += QStringLiteral("Padding: OAEP with %1, MGF1-%2 and an empty label\n")
                    .arg(steps.oaep.hash, steps.oaep.mgf1_hash);
        // For a 2048-bit key with a 32-byte hash, k is 256 and the line reads 256 - 64 - 2 = 190
        // bytes of message.
        text += QStringLiteral("Limit: k - 2*hLen - 2 = %1 - %2 - 2 = %3 bytes of message\n")
                    .arg(steps.key.modulus_bytes)
                    .arg(2 * steps.oaep.hash_bytes)
                    .arg(steps.max_message_bytes);
    }
    // The limit itself still counts as within: with a limit of 190, a message of 190 bytes fits
    // and one of 191 is over.
    if (steps.action == steps::RsaSteps::Action::Encrypt && steps.message_bytes != 0)
        text += QStringLiteral("Message: %1 UTF-8 bytes%2\n")
                    .arg(steps.message_bytes)
                    .arg(steps.message_bytes <= steps.max_message_bytes
                             ? QStringLiteral(", within the limit")
                             : QStringLiteral(", over the limit"));
    if (steps.ciphertext_bytes != 0)
        text += QStringLiteral("Ciphertext: %1 bytes\n").arg(steps.ciphertext_bytes);
    // Unlike the encrypt line, this one is shown for 0 bytes too, because an empty message is a
    // valid result of decryption. It needs a known key and no refusal.
    if (steps.action == steps::RsaSteps::Action::Decrypt && steps.refused_by.isEmpty() &&
        steps.key.modulus_bits != 0)
        text += QStringLiteral("Message: %1 UTF-8 bytes\n").arg(steps.message_bytes);
    if (!steps.refused_by.isEmpty())
        text += QStringLiteral("Refused by: %1\n").arg(steps.refused_by);
    return text;
}

}  // namespace

// There are no rows to stream, so the action runs first and the whole explanation is built from
// steps afterwards. The first failed text ends the loop and its status is returned.
int explain_rsa(Invocation &call, ExplainFormat format, bool encrypt, const QString &key_pem,
                QStringList texts)
{
    const QString action = encrypt ? QStringLiteral("encrypt") : QStringLiteral("decrypt");
    for (QString &text : texts) {
        // steps is created anew for each text, so sizes or a refusal from one text cannot show up
        // in the next.
        steps::RsaSteps steps;
        const QString input = std::exchange(text, QString());
        const actions::Outcome outcome = encrypt
                                             ? actions::encrypt_rsa_text(input, key_pem, &steps)
                                             : actions::decrypt_rsa_text(input, key_pem, &steps);
        if (format == ExplainFormat::Json) {
            JsonDocument json(call.out, QStringLiteral("rsa"), action);
            QJsonObject rest = outcome_fields(outcome);
            merge(rest, rsa_json(steps));
            json.finish(rest, outcome);
            // The document is already finished at this point, so a failed text still leaves
            // complete JSON before the error is reported.
            if (!outcome)
                return call.fail(outcome.error().text);
            continue;
        }
        // Written before the outcome is checked, so a refused text still shows the key, the limit
        // and what refused it.
        write_text(call, rsa_text(steps));
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

// The caller has already made the key or failed to; this only reports it. A message means failure,
// so ok is true exactly when there is none.
int explain_rsa_keygen(Invocation &call, ExplainFormat format, const steps::RsaSteps &steps,
                       const std::optional<QString> &message, int status)
{
    if (format == ExplainFormat::Json) {
        JsonDocument json(call.out, QStringLiteral("rsa"), QStringLiteral("keygen"));
        QJsonObject rest{{QStringLiteral("ok"), !message}};
        if (message)
            rest.insert(QStringLiteral("message"), clean(*message));
        // With no modulus there are no key facts, and the document holds just ok and any message.
        if (steps.key.modulus_bits != 0) {
            merge(rest, rsa_json(steps));
            rest.insert(QStringLiteral("prime_bits"),
                        QJsonArray{steps.key.prime1_bits, steps.key.prime2_bits});
        }
        json.finish(rest);
    } else {
        write_text(call, rsa_text(steps));
    }
    // The error comes after the explanation in both formats. What fail returns is not used: the
    // caller's status is passed back unchanged.
    if (message)
        call.fail(*message);
    return status;
}

}  // namespace cipherdesk::cli
