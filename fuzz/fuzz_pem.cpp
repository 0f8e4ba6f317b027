// SPDX-License-Identifier: GPL-3.0-or-later
// Reading PEM private keys from any bytes, and from damaged copies of a real key: never a
// crash, a hang or a pass-phrase prompt, only RSA keys accepted, and OpenSSL's error queue
// left empty. A key that reads is used once, to reach the code behind the reading.
#include "actions/rsa_actions.h"
#include "crypto/rsa.h"
#include "crypto/rsa_key.h"
#include "explain_invariant.h"
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/err.h>

#include <fuzzer/FuzzedDataProvider.h>

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

namespace {

QByteArray real_key;
QTemporaryDir *scratch = nullptr;  // lives as long as the process

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A small key keeps each run fast; its PEM has the same shape as a 2048-bit one.
    const auto pair = crypto::generate_rsa_key_pair(512);
    check(pair.ok());
    real_key = pair.value().private_pem.toLatin1();
    scratch = new QTemporaryDir;
    check(scratch->isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    QByteArray pem;
    if (provider.ConsumeBool()) {
        const std::string raw = provider.ConsumeRemainingBytesAsString();
        pem = QByteArray(raw.data(), static_cast<int>(raw.size()));
    } else {
        // The real key with a few bytes changed, removed or inserted, or cut short.
        pem = real_key;
        const int edits = provider.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < edits && !pem.isEmpty(); ++i) {
            const int at = provider.ConsumeIntegralInRange(0, pem.size() - 1);
            const char byte = static_cast<char>(provider.ConsumeIntegral<std::uint8_t>());
            switch (provider.ConsumeIntegralInRange(0, 3)) {
            case 0:
                pem[at] = byte;
                break;
            case 1:
                pem.remove(at, 1);
                break;
            case 2:
                pem.insert(at, byte);
                break;
            default:
                pem.truncate(at);
                break;
            }
        }
    }
    const auto key = crypto::read_private_key_pem(pem);
    check(ERR_peek_error() == 0);
    if (key.ok()) {
        check(EVP_PKEY_is_a(crypto::openssl_key(key.value()), "RSA") == 1);
        const int length = key.value().modulus_bytes();
        check(length > 0 && length <= 2048);
        const auto plain = crypto::rsa_oaep_decrypt(key.value(), QByteArray(length, '\x01'));
        check(ERR_peek_error() == 0);
        check(plain.ok() || !plain.error().description.isEmpty());
    } else {
        check(!key.error().description.isEmpty());
    }
    const auto public_key = crypto::read_public_key_pem(pem);
    check(ERR_peek_error() == 0);

    // The decryption window's action with this key text, traced and not: one outcome, and
    // steps that never hold the key's text.
    const QString key_text = QString::fromLatin1(pem);
    const QString ciphertext =
        QStringLiteral("01").repeated(key.ok() ? key.value().modulus_bytes() : 1);
    steps::RsaSteps steps;
    const auto traced = actions::decrypt_rsa_text(ciphertext, key_text, &steps);
    const auto plain = actions::decrypt_rsa_text(ciphertext, key_text);
    check(traced.ok() == plain.ok());
    check(traced ? traced.value() == plain.value() : traced.error().text == plain.error().text);
    check(!steps.refused_by.contains(QStringLiteral("PRIVATE")));
    // And through --explain, from a key file.
    const QString path = scratch->filePath(QStringLiteral("key.pem"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(pem) == pem.size());
    file.close();
    fuzzing::check_explain_paths(
        {QStringLiteral("rsa"), QStringLiteral("decrypt"), QStringLiteral("--private-key"), path},
        ciphertext);
    check(ERR_peek_error() == 0);
    return 0;
}
