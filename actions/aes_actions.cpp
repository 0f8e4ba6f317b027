// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/aes_actions.h"

#include "ciphers/text.h"
#include "crypto/text_forms.h"

namespace cipherdesk::actions {

namespace {

using crypto::AesCbc;
using crypto::DecryptError;
using crypto::DecryptFailure;
using crypto::kAesBlockSize;

// Turns the key, IV and message texts into an AES-CBC result or a message to show. Each direction
// first builds a cipher from key and IV, then reads the text, runs the cipher and turns the bytes
// back into text. If the caller passes an AesSteps, the stages write their intermediate values
// into it, and a refusal is recorded there with its particular reason. On decryption the user sees
// the one message below for bad input, so the steps can say more than the window does.
const QString kBadInputMessage =
    QStringLiteral("Error: Unable to decrypt data. Incorrect padding.");

// What the key's byte count selects.
void note_key(steps::AesSteps &steps, const QByteArray &key)
{
    steps.key_bytes = key;
    // A length that selects no AES size is stored as 0 bits: 24 bytes give 192, 5 bytes give 0 and
    // the refusal text below. This only notes the problem; AesCbc::make is what stops the action.
    steps.aes_bits = crypto::aes_key_bits(key.size()).value_or(0);
    if (steps.aes_bits == 0)
        steps.key_refusal = QStringLiteral("%1 bytes select no AES size: AES-128, -192 and -256 "
                                           "take 16, 24 and 32 bytes")
                                .arg(key.size());
}

// A bad key, IV, ciphertext or padding gives the decryption window's one message.
Message report_decrypt_error(const DecryptError &error)
{
    // Failures other than BadInput keep their own description, so they stay distinguishable from a
    // wrong key or damaged text.
    return error.kind == DecryptFailure::BadInput ? Message{kBadInputMessage}
                                                  : error_message(error.description);
}

}  // namespace

Message aes_encryption_failure(const Error &error)
{
    return error_message(error.description);
}

Message aes_decryption_failure(const DecryptError &error)
{
    return report_decrypt_error(error);
}

Result<AesCbc, Message> aes_encryption_cipher(const QString &key_text, const QString &iv_text,
                                              steps::AesSteps *steps)
{
    StepsRecord<steps::AesSteps> record(steps);
    // The code below writes trace.iv without testing steps, so record.steps() has to give a usable
    // object even when the caller passed null.
    steps::AesSteps &trace = record.steps();
    if (key_text.isEmpty() || iv_text.isEmpty())
        return record.refuse(
            QStringLiteral("the key or the IV is empty"),
            Message{QStringLiteral("Please enter both a key and an IV for AES encryption.")});
    // The key's length counts in UTF-8 bytes, not characters: 14 ASCII letters and one "ä" make 16
    // bytes and select AES-128.
    const Result<QByteArray> key = encode_text(key_text, QStringLiteral("the key"));
    if (!key)
        return record.refuse(key.error().description, error_message(key.error().description));
    // Noted before the IV is read, so the steps show the key's size even if the IV is then
    // refused.
    if (steps)
        note_key(trace, key.value());
    const Result<QByteArray> iv = crypto::read_hex(iv_text);
    if (!iv)
        return record.refuse(iv.error().description, error_message(iv.error().description));
    trace.iv = iv.value();
    // The window's own IV test comes before the cipher looks at the key's length.
    if (iv.value().size() != kAesBlockSize)
        return record.refuse(
            QStringLiteral("the IV is %1 bytes long, not 16").arg(iv.value().size()),
            error_message(QStringLiteral("IV must be exactly 16 bytes long")));
    // A key of the wrong length is refused here, with the description from AesCbc::make as the
    // message.
    Result<AesCbc> cipher = AesCbc::make(key.value(), iv.value());
    if (!cipher)
        return record.refuse(cipher.error().description, error_message(cipher.error().description));
    return std::move(cipher).value();
}

Result<AesCbc, Message> aes_decryption_cipher(const QString &key_text, const QString &iv_text,
                                              steps::AesSteps *steps)
{
    StepsRecord<steps::AesSteps> record(steps);
    steps::AesSteps &trace = record.steps();
    // Differs from the encryption checks: a bad IV text, a wrong IV length or a wrong key length
    // shows this one message, and the precise reason goes to the record. Empty fields and a key
    // that cannot be encoded still have messages of their own.
    const Message bad_input{kBadInputMessage};
    if (key_text.isEmpty() || iv_text.isEmpty())
        return record.refuse(
            QStringLiteral("the key or the IV is empty"),
            Message{QStringLiteral("Please enter both a key and an IV for AES decryption.")});
    const Result<QByteArray> key = encode_text(key_text, QStringLiteral("the key"));
    if (!key)
        return record.refuse(key.error().description, error_message(key.error().description));
    if (steps)
        note_key(trace, key.value());
    const Result<QByteArray> iv = crypto::read_hex(iv_text);
    if (!iv)
        return record.refuse(iv.error().description, bad_input);
    trace.iv = iv.value();
    // There is no separate IV length test as in encryption; both lengths are left to AesCbc::make,
    // since either failure shows the same message.
    Result<AesCbc> cipher = AesCbc::make(key.value(), iv.value());
    if (!cipher)
        return record.refuse(cipher.error().description, bad_input);
    return std::move(cipher).value();
}

Outcome encrypt_aes_text(const QString &plaintext, const QString &key_text, const QString &iv_text,
                         steps::AesSteps *steps)
{
    // Set before the first check, so the steps of a refused attempt also carry the direction.
    if (steps)
        steps->encrypt = true;
    // The helper opens its own StepsRecord on the same steps and has recorded any refusal by the
    // time it returns. That is why the error is passed on as it is and a new record is opened only
    // afterwards.
    const Result<AesCbc, Message> cipher = aes_encryption_cipher(key_text, iv_text, steps);
    if (!cipher)
        return cipher.error();
    StepsRecord<steps::AesSteps> record(steps);
    steps::AesSteps &trace = record.steps();
    const Result<QByteArray> bytes = encode_text(plaintext, QStringLiteral("the plaintext"));
    if (!bytes)
        return record.refuse(bytes.error().description, error_message(bytes.error().description));
    // The chain is traced only for a result that fits (checked below, as ever, after the
    // encryption): its rows may be written out as they come.
    const qsizetype ciphertext_size =
        (static_cast<qsizetype>(bytes.value().size()) / kAesBlockSize + 1) * kAesBlockSize;
    const bool fits = crypto::base64_length(ciphertext_size).has_value();
    const Result<QByteArray> ciphertext =
        cipher.value().encrypt(bytes.value(), steps && fits ? &trace.blocks : nullptr);
    if (!ciphertext)
        return record.refuse(ciphertext.error().description,
                             aes_encryption_failure(ciphertext.error()));
    if (!crypto::base64_length(ciphertext.value().size()))
        return record.refuse(result_too_long_message(), error_message(result_too_long_message()));
    QString base64 = crypto::write_base64(ciphertext.value());
    if (steps) {
        trace.plaintext = bytes.value();
        // The number of padding bytes, never 0: 5 plaintext bytes give 11, and 16 give a whole
        // block of 16.
        trace.padding = kAesBlockSize - bytes.value().size() % kAesBlockSize;
        trace.ciphertext = ciphertext.value();
        trace.base64_text = base64;
    }
    return base64;
}

Outcome decrypt_aes_text(const QString &ciphertext_text, const QString &key_text,
                         const QString &iv_text, steps::AesSteps *steps)
{
    if (steps)
        steps->encrypt = false;
    const Result<AesCbc, Message> cipher = aes_decryption_cipher(key_text, iv_text, steps);
    if (!cipher)
        return cipher.error();
    StepsRecord<steps::AesSteps> record(steps);
    steps::AesSteps &trace = record.steps();
    Result<QByteArray> ciphertext =
        crypto::read_base64_lenient(ciphertext_text, steps ? &trace.base64 : nullptr);
    if (!ciphertext)
        return record.refuse(ciphertext.error().description, Message{kBadInputMessage});
    if (steps)
        trace.ciphertext = ciphertext.value();
    // Puts the error's own description in the record while the user gets the message chosen by its
    // kind.
    const auto report = [&record](const DecryptError &error) {
        return record.refuse(error.description, report_decrypt_error(error));
    };
    // The padding is left on here and removed in a separate step, so that the last byte can be
    // shown in the steps before unpad judges it.
    Result<QByteArray, DecryptError> padded =
        cipher.value().decrypt_padded(ciphertext.value(), steps ? &trace.blocks : nullptr);
    if (!padded)
        return report(padded.error());
    if (steps) {
        const QByteArray &bytes = padded.value();
        // back() needs at least one byte; without any, no padding check is recorded.
        if (!bytes.isEmpty()) {
            steps::PaddingCheck check;
            check.last_byte = static_cast<unsigned char>(bytes.back());
            // The last byte states how many bytes of padding there are, so it must be 1 to 16 and
            // no more than the bytes present. A last byte of 3 gives checked = 3; 32 is out of
            // range and gives 0.
            const bool in_range = check.last_byte >= 1 && check.last_byte <= kAesBlockSize &&
                                  check.last_byte <= bytes.size();
            check.checked = in_range ? check.last_byte : 0;
            trace.padding_check = check;
        }
    }
    // Moves the buffer out of padded, so the check above has to read its last byte first.
    const Result<QByteArray, DecryptError> bytes = crypto::unpad(std::move(padded).value());
    // Only the check's existence is tested, because it is created solely when steps were asked
    // for.
    if (trace.padding_check)
        trace.padding_check->ok = bytes.ok();
    if (!bytes)
        return report(bytes.error());
    // Stored ahead of the UTF-8 test, so the decrypted bytes can be seen in the steps even if they
    // are no text.
    if (steps) {
        trace.plaintext = bytes.value();
        trace.padding = trace.padding_check ? trace.padding_check->last_byte : 0;
    }
    // A wrong key can by chance leave bytes that end in valid padding. Bytes that are not UTF-8
    // therefore get the same message as bad padding.
    std::optional<QString> text = decode_utf8_strict(bytes.value());
    if (!text)
        return record.refuse(QStringLiteral("the plaintext bytes are not well-formed UTF-8"),
                             Message{kBadInputMessage});
    return std::move(*text);
}

Result<QByteArray, Message> decrypt_aes_bytes(QByteArray ciphertext_text, const AesCbc &cipher)
{
    // The text is taken by value and moved on, so a caller that moves its own text in avoids a
    // copy.
    Result<QByteArray, DecryptError> bytes =
        crypto::decrypt_aes_bytes(std::move(ciphertext_text), cipher);
    if (!bytes)
        return report_decrypt_error(bytes.error());
    return std::move(bytes).value();
}

Result<crypto::KeyAndIvText, Message> create_aes_key_and_iv(steps::AesSteps *steps)
{
    Result<crypto::KeyAndIvText> made = crypto::make_random_key_and_iv();
    if (!made)
        return error_message(made.error().description);
    if (steps) {
        steps->encrypt = true;
        const QString &key = made.value().key;
        // The key goes through UTF-8 and the IV through hexadecimal, the same readings encryption
        // gives these texts, so the steps match what the pair will do when used.
        note_key(*steps, key.toUtf8());
        steps->iv = QByteArray::fromHex(made.value().iv.toLatin1());
    }
    return std::move(made).value();
}

}  // namespace cipherdesk::actions
