// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/aes_actions.h"
#include "ciphers/text.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <QFile>

namespace cipherdesk::cli {

namespace {

const QString kKey = QStringLiteral("--key");
const QString kKeyFile = QStringLiteral("--key-file");
const QString kIv = QStringLiteral("--iv");
const QString kText = QStringLiteral("--text");

// The key text from --key, or the bytes of --key-file read as UTF-8 exactly as they
// stand (a trailing newline is part of the key, as in the window's key box). Messages
// name the file but never show its content.
std::optional<QString> key_text(Invocation &call, std::optional<ExplainFormat> explain)
{
    const auto fail = [&call, explain](const QString &message) {
        if (explain)
            explain_failure(call, *explain, QStringLiteral("aes"), call.action, message);
        else
            call.fail(message);
    };
    if (call.has(kKey))
        return call.value(kKey);
    const QString path = call.value(kKeyFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(
            actions::error_message(
                QStringLiteral("cannot read the key file \"%1\": %2").arg(path, file.errorString()))
                .text);
        return std::nullopt;
    }
    std::optional<QString> text = decode_utf8_strict(file.readAll());
    if (!text)
        fail(actions::error_message(
                 QStringLiteral("the key file \"%1\" is not valid UTF-8").arg(path))
                 .text);
    return text;
}

int run_keygen(Invocation &call)
{
    for (const QString &option : {kKey, kKeyFile, kIv, kText})
        if (call.has(option))
            return call.usage_error(QStringLiteral("keygen takes no %1").arg(option));
    if (const std::optional<ExplainFormat> explain = explain_format(call))
        return explain_aes_keygen(call, *explain);
    const auto made = actions::create_aes_key_and_iv();
    if (!made)
        return call.fail(made.error().text);
    call.write_result(made.value().key + QLatin1Char('\n') + made.value().iv);
    return kSuccess;
}

// Standard input encrypted as it is read: Base64 written piece by piece.
int encrypt_standard_input(Invocation &call, const QString &key, const QString &iv)
{
    auto started = [&]() -> Result<crypto::AesBase64EncryptStream, Message> {
        const auto cipher = actions::aes_encryption_cipher(key, iv);
        if (!cipher)
            return cipher.error();
        auto stream = crypto::AesBase64EncryptStream::start(cipher.value());
        if (!stream)
            return actions::aes_encryption_failure(stream.error());
        return std::move(stream).value();
    }();
    if (!started) {
        // An input that is not UTF-8 is reported first, as for a text read whole.
        if (!call.read_input_utf8())
            return kFailure;
        return call.fail(started.error().text);
    }
    crypto::AesBase64EncryptStream &stream = started.value();
    auto text_of = [](const std::optional<Error> &error) -> std::optional<QString> {
        if (error)
            return actions::aes_encryption_failure(*error).text;
        return std::nullopt;
    };
    return call.stream_input(Invocation::PieceWork{
        [&](std::string_view piece, QByteArray &out) { return text_of(stream.feed(piece, out)); },
        [&](QByteArray &out) { return text_of(stream.finish(out)); }});
}

// The decryption of standard input as a streamed command's work.
Invocation::PieceWork decryption_work(crypto::AesBase64DecryptStream &stream)
{
    return Invocation::PieceWork{
        [&stream](std::string_view piece, QByteArray &out) -> std::optional<QString> {
            stream.feed(piece, out);
            return std::nullopt;
        },
        [&stream](QByteArray &out) -> std::optional<QString> {
            if (const std::optional<crypto::DecryptError> failure = stream.finish(out))
                return actions::aes_decryption_failure(*failure).text;
            return std::nullopt;
        }};
}

// Standard input decrypted. Nothing may be written before the padding at the very end
// is known good. A file is read twice: once to decrypt and check everything, writing
// nothing, then again to decrypt and write piece by piece, so memory stays small. Other
// input (a pipe) is held whole and decrypted in its own buffer.
int decrypt_standard_input(Invocation &call, const QString &key, const QString &iv)
{
    const auto cipher = actions::aes_decryption_cipher(key, iv);
    if (!cipher) {
        // An input that is not UTF-8 is reported first, as for a text read whole.
        const Invocation::PieceWork nothing{
            [](std::string_view, QByteArray &) -> std::optional<QString> { return std::nullopt; },
            [](QByteArray &) -> std::optional<QString> { return std::nullopt; }};
        if (call.stream_input(nothing, Invocation::Pass::Check) != kSuccess)
            return kFailure;
        return call.fail(cipher.error().text);
    }
    if (call.input_rereadable()) {
        // Should the file change between the two readings, the second fails as the first
        // would have on the new content, after writing the plaintext of the pieces before
        // the fault: the one case in which a failure leaves output behind.
        crypto::AesBase64DecryptStream check(cipher.value());
        crypto::AesBase64DecryptStream stream(cipher.value());
        return call.check_then_stream(decryption_work(check), decryption_work(stream));
    }
    std::optional<QByteArray> bytes = call.read_input_utf8();
    if (!bytes)
        return kFailure;
    const auto plaintext = actions::decrypt_aes_bytes(std::move(*bytes), cipher.value());
    if (!plaintext)
        return call.fail(plaintext.error().text);
    return call.write_result_bytes(plaintext.value());
}

int run_aes(Invocation &call)
{
    if (call.action == QLatin1String("keygen"))
        return run_keygen(call);
    if (call.has(kKey) == call.has(kKeyFile))
        return call.usage_error(QStringLiteral("give exactly one of --key and --key-file"));
    if (!call.has(kIv))
        return call.usage_error(QStringLiteral("missing required option --iv"));
    const std::optional<ExplainFormat> explain = explain_format(call);
    const std::optional<QString> key = key_text(call, explain);
    if (!key)
        return kFailure;
    const QString iv = call.value(kIv);
    const bool encrypt = call.action == QLatin1String("encrypt");
    if (explain) {
        auto texts = call.input_texts();
        return texts ? explain_aes(call, *explain, encrypt, *key, iv, std::move(*texts)) : kFailure;
    }
    if (call.reads_standard_input())
        return encrypt ? encrypt_standard_input(call, *key, iv)
                       : decrypt_standard_input(call, *key, iv);
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (const QString &text : *texts) {
        const auto outcome = encrypt ? actions::encrypt_aes_text(text, *key, iv)
                                     : actions::decrypt_aes_text(text, *key, iv);
        if (!outcome)
            return call.fail(outcome.error().text);
        call.write_result(outcome.value());
    }
    return kSuccess;
}

}  // namespace

Command aes_command()
{
    Command command;
    command.method = QStringLiteral("aes");
    command.actions =
        QStringList{QStringLiteral("encrypt"), QStringLiteral("decrypt"), QStringLiteral("keygen")};
    command.summary = QStringLiteral(
        "AES-CBC with PKCS#7 padding: encrypt texts to Base64, decrypt Base64 back to text, or "
        "make a random key text and IV (keygen prints the key, then the IV, one per line). The "
        "key is the key text's UTF-8 bytes, 16, 24 or 32 of them; the IV is 32 hexadecimal "
        "digits.");
    command.options = {
        {kKey, QStringLiteral("TEXT"),
         QStringLiteral("the key text (encrypt, decrypt); visible to other users in the "
                        "process list, so prefer --key-file")},
        {kKeyFile, QStringLiteral("FILE"),
         QStringLiteral("read the key text from FILE, every byte of it, a final newline "
                        "included (encrypt, decrypt)")},
        {kIv, QStringLiteral("HEX"),
         QStringLiteral("the IV as hexadecimal text, 16 bytes (encrypt, decrypt)")},
    };
    command.run = run_aes;
    return command;
}

}  // namespace cipherdesk::cli
