// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/rsa_actions.h"
#include "ciphers/text.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cipherdesk::cli {

namespace {

// The option names are shared by the checks and the option table in rsa_command, so the two cannot
// drift apart.
const QString kPrivateOut = QStringLiteral("--private-out");
const QString kPublicOut = QStringLiteral("--public-out");
const QString kPublicKey = QStringLiteral("--public-key");
const QString kPrivateKey = QStringLiteral("--private-key");
const QString kText = QStringLiteral("--text");

// Sole owner of a descriptor: it closes on every return path, and copying is deleted because two
// owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        // A failed open leaves -1 here, which must not be passed to close.
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failure to close (a full disk, say) is seen.
    bool close()
    {
        // The member is cleared before the call, so the destructor does nothing afterwards, even
        // when closing fails. A second close could hit an unrelated file that had been given the
        // same number.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes `bytes` to `path`, replacing what is there. With `owner_only` the file is made
// readable by its owner alone before any byte is written, even when it existed already.
std::optional<QString> write_file(const QString &path, const QByteArray &bytes, bool owner_only)
{
    const QByteArray name = QFile::encodeName(path);
    // The mode counts only when open creates the file, and the umask can take bits away from it.
    const mode_t mode = owner_only ? 0600 : 0644;
    // O_TRUNC empties an existing file at once, so its old content is gone even if a later step
    // fails. O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    FileDescriptor fd(
        ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
    // The error number comes in as an argument, so errno is read before the string work here can
    // change it.
    const auto failure = [&path](int error) {
        return actions::error_message(QStringLiteral("cannot write \"%1\": %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(error))))
            .text;
    };
    if (fd.get() < 0)
        return failure(errno);
    // An existing file keeps its old permissions through open, so they are narrowed here, while
    // the file is still empty.
    if (owner_only && ::fchmod(fd.get(), 0600) != 0)
        return failure(errno);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A single write may take only part of the data. If 1000 of 1700 bytes go out, the pointer
    // moves on by 1000 and the loop runs again for the other 700. An interrupted call wrote
    // nothing and is repeated with the same position.
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        data += written;
        left -= written;
    }
    // Closed by hand because the destructor would drop the error; some write errors are reported
    // only at this point.
    if (!fd.close())
        return failure(errno);
    // An empty optional means success; a value is the message to show.
    return std::nullopt;
}

// A key file's text. Messages name the file but never show its content.
std::optional<QString> read_key_file(Invocation &call, const QString &path,
                                     std::optional<ExplainFormat> explain)
{
    // Reports a failure in the form the user asked for. Callers that get no text back must
    // therefore return without reporting again.
    const auto fail = [&call, explain](const QString &message) {
        if (explain)
            explain_failure(call, *explain, QStringLiteral("rsa"), call.action, message);
        else
            call.fail(message);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(
            actions::error_message(
                QStringLiteral("cannot read the key file \"%1\": %2").arg(path, file.errorString()))
                .text);
        return std::nullopt;
    }
    // Strict decoding gives no value for malformed bytes, so a binary file is turned down here
    // with a message of its own, before it is handled as a key.
    std::optional<QString> text = decode_utf8_strict(file.readAll());
    if (!text)
        fail(actions::error_message(
                 QStringLiteral("the key file \"%1\" is not valid UTF-8").arg(path))
                 .text);
    return text;
}

// Checks all options before generating anything, so a usage error costs no key generation and
// leaves no file behind.
int run_keygen(Invocation &call)
{
    for (const QString &option : {kPublicKey, kPrivateKey, kText})
        if (call.has(option))
            return call.usage_error(QStringLiteral("keygen takes no %1").arg(option));
    if (!call.has(kPrivateOut) || !call.has(kPublicOut))
        return call.usage_error(QStringLiteral("keygen needs --private-out and --public-out"));
    const QString private_path = call.value(kPrivateOut);
    const QString public_path = call.value(kPublicOut);
    // With one path for both, the second write would replace the private key that the first had
    // just stored.
    if (private_path == public_path)
        return call.usage_error(QStringLiteral("--private-out and --public-out must differ"));
    const std::optional<ExplainFormat> explain = explain_format(call);
    steps::RsaSteps steps;
    // The one exit after the option checks. An explanation is written on failure too, with the
    // steps recorded up to then, while a plain run prints only the error message.
    const auto done = [&](const std::optional<QString> &message) {
        const int status = message ? kFailure : kSuccess;
        if (explain)
            return explain_rsa_keygen(call, *explain, steps, message, status);
        return message ? call.fail(*message) : status;
    };
    // Steps are recorded only for an explanation; a null pointer turns the recording off.
    const auto pair = actions::generate_rsa_keys(crypto::kRsaKeyBits, explain ? &steps : nullptr);
    if (!pair)
        return done(pair.error().text);
    // The private key goes first, so when it cannot be stored no public key is written that nobody
    // could decrypt for. PEM is plain ASCII, so the Latin-1 conversion loses nothing.
    if (auto error = write_file(private_path, pair.value().private_pem.toLatin1(), true))
        return done(*error);
    if (auto error = write_file(public_path, pair.value().public_pem.toLatin1(), false))
        return done(*error);
    return done(std::nullopt);
}

int run_rsa(Invocation &call)
{
    if (call.action == QLatin1String("keygen"))
        return run_keygen(call);
    const bool encrypt = call.action == QLatin1String("encrypt");
    const QString &needed = encrypt ? kPublicKey : kPrivateKey;
    // Rejects the options of keygen and the key of the opposite direction. For example, encrypt
    // with --private-key ends in "encrypt takes no --private-key" before any file is opened.
    for (const QString &option : {kPrivateOut, kPublicOut, encrypt ? kPrivateKey : kPublicKey})
        if (call.has(option))
            return call.usage_error(QStringLiteral("%1 takes no %2").arg(call.action, option));
    if (!call.has(needed))
        return call.usage_error(QStringLiteral("missing required option %1").arg(needed));
    const std::optional<ExplainFormat> explain = explain_format(call);
    // The key is read before the texts, so a bad key file ends the run without consuming input.
    // read_key_file has already reported the failure.
    const std::optional<QString> key = read_key_file(call, call.value(needed), explain);
    if (!key)
        return kFailure;
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    if (explain)
        return explain_rsa(call, *explain, encrypt, *key, std::move(*texts));
    // Texts are handled in order and the first failure ends the run; results of earlier texts have
    // been passed on by then, and later texts are not tried.
    for (const QString &text : *texts) {
        const auto outcome =
            encrypt ? actions::encrypt_rsa_text(text, *key) : actions::decrypt_rsa_text(text, *key);
        if (!outcome)
            return call.fail(outcome.error().text);
        call.write_result(outcome.value());
    }
    return kSuccess;
}

}  // namespace

Command rsa_command()
{
    Command command;
    command.method = QStringLiteral("rsa");
    command.actions =
        QStringList{QStringLiteral("keygen"), QStringLiteral("encrypt"), QStringLiteral("decrypt")};
    command.summary = QStringLiteral(
        "RSA-OAEP (SHA-256, MGF1-SHA-256): make a 2048-bit key pair as PEM files, encrypt "
        "texts of at most 190 UTF-8 bytes to hexadecimal with a public key, or decrypt "
        "hexadecimal with a private key.");
    // One list serves all three actions. Which option belongs to which action is enforced in
    // run_rsa and run_keygen, so a new option needs a check there as well.
    command.options = {
        {kPrivateOut, QStringLiteral("FILE"),
         QStringLiteral("keygen: write the private key here (PKCS#1 PEM, not encrypted; the "
                        "file is readable by its owner only)")},
        {kPublicOut, QStringLiteral("FILE"),
         QStringLiteral("keygen: write the public key here (SubjectPublicKeyInfo PEM)")},
        {kPublicKey, QStringLiteral("FILE"), QStringLiteral("encrypt: the public key PEM file")},
        {kPrivateKey, QStringLiteral("FILE"),
         QStringLiteral("decrypt: the private key PEM file (PKCS#1 or PKCS#8, not encrypted)")},
    };
    command.run = run_rsa;
    return command;
}

}  // namespace cipherdesk::cli
