// SPDX-License-Identifier: GPL-3.0-or-later
// Padding removal: accepted exactly when the last byte n is 1 to 16, at most the length,
// and the last n bytes all equal n; then the result is the input without them. Whole
// blocks of the input as a plaintext decrypted in pieces and whole alike.
#include "actions/aes_actions.h"
#include "aes_stream_invariant.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"
#include "explain_invariant.h"
#include "fuzz_support.h"

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const auto result = crypto::unpad(bytes);
    if (bytes.isEmpty()) {
        check(!result.ok() && result.error().kind == crypto::DecryptFailure::Other);
        return 0;
    }
    const int n = data[size - 1];
    bool valid = n >= 1 && n <= 16 && static_cast<std::size_t>(n) <= size;
    for (int i = 1; valid && i <= n; ++i)
        valid = data[size - i] == n;
    check(result.ok() == valid);
    if (valid)
        check(result.value() == bytes.left(bytes.size() - n));
    else
        check(result.error().kind == crypto::DecryptFailure::BadInput);

    // Whole blocks of the bytes as what a ciphertext decrypts to: the traced decryption
    // gives the untraced outcome, and its padding check agrees with unpad.
    const QByteArray blocks = bytes.left(bytes.size() / 16 * 16);
    if (blocks.isEmpty())
        return 0;
    const QByteArray key("YELLOW SUBMARINE");
    const QByteArray iv(16, '\0');
    // CBC without its padding block is the start of CBC with it.
    steps::Rows<steps::AesBlockRow> chain;
    const QByteArray ciphertext =
        crypto::AesCbc::make(key, iv).value().encrypt(blocks, &chain).value().left(blocks.size());
    check(chain.count() == blocks.size() / 16 + 1);
    const QString base64 = crypto::write_base64(ciphertext);
    const QString iv_text = QString(32, QLatin1Char('0'));
    steps::AesSteps steps;
    const auto traced =
        actions::decrypt_aes_text(base64, QString::fromLatin1(key), iv_text, &steps);
    const auto plain = actions::decrypt_aes_text(base64, QString::fromLatin1(key), iv_text);
    check(traced.ok() == plain.ok());
    check(traced ? traced.value() == plain.value() : traced.error().text == plain.error().text);
    check(steps.padding_check.has_value());
    check(steps.padding_check->ok == crypto::unpad(blocks).ok());
    QByteArray decrypted;
    for (const steps::AesBlockRow &row : steps.blocks.list())
        decrypted += row.plain;
    check(decrypted == blocks);
    // Decrypted in pieces as standard input is: the same plaintext or failure.
    fuzzing::check_aes_stream_matches_whole(base64.toLatin1(), QString::fromLatin1(key), iv_text,
                                            fuzzing::cut_seed(data, size));
    if (size <= 512)
        fuzzing::check_explain_paths({QStringLiteral("aes"), QStringLiteral("decrypt"),
                                      QStringLiteral("--key"), QString::fromLatin1(key),
                                      QStringLiteral("--iv"), iv_text},
                                     base64);
    return 0;
}
