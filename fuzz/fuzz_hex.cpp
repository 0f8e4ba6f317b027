// SPDX-License-Identifier: GPL-3.0-or-later
// Reads fuzz input as hexadecimal text and compares the reader with a plain model of the
// rule: pairs of digits, ASCII white space only between pairs. Also checks that any bytes
// read back from what the writer wrote.
#include "actions/aes_actions.h"
#include "crypto/text_forms.h"
#include "explain_invariant.h"
#include "fuzz_support.h"

#include <optional>

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

namespace {

int digit_value(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<QByteArray> model(const QString &text)
{
    QByteArray bytes;
    int pending = -1;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r') {
            if (pending >= 0)
                return std::nullopt;
            continue;
        }
        const int v = digit_value(c);
        if (v < 0)
            return std::nullopt;
        if (pending < 0) {
            pending = v;
        } else {
            bytes.append(static_cast<char>(pending * 16 + v));
            pending = -1;
        }
    }
    if (pending >= 0)
        return std::nullopt;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses how the rest becomes text: one character per byte finds the
    // digits and white space easily; UTF-16 units reach every character.
    const QString text = (data[0] & 1)
                             ? fuzzing::utf16_from_bytes(data + 1, size - 1)
                             : QString::fromLatin1(reinterpret_cast<const char *>(data + 1),
                                                   static_cast<int>(size - 1));
    const auto read = crypto::read_hex(text);
    const std::optional<QByteArray> expected = model(text);
    check(read.ok() == expected.has_value());
    if (read.ok())
        check(read.value() == *expected);
    else
        check(!read.error().description.isEmpty());

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QString written = crypto::write_hex(bytes);
    check(written.size() == 2 * bytes.size());
    const auto back = crypto::read_hex(written);
    check(back.ok() && back.value() == bytes);

    // The text as the IV of an AES encryption, traced and not, and through --explain.
    const QString key = QStringLiteral("YELLOW SUBMARINE");
    steps::AesSteps steps;
    const auto traced = actions::encrypt_aes_text(QStringLiteral("x"), key, text, &steps);
    const auto plain = actions::encrypt_aes_text(QStringLiteral("x"), key, text);
    check(traced.ok() == plain.ok());
    check(traced ? traced.value() == plain.value() : traced.error().text == plain.error().text);
    if (read.ok() && read.value().size() == 16)
        check(steps.iv == read.value());
    if (text.size() <= 256)
        fuzzing::check_explain_paths({QStringLiteral("aes"), QStringLiteral("encrypt"),
                                      QStringLiteral("--key"), key, QStringLiteral("--iv"), text},
                                     QStringLiteral("x"));
    return 0;
}
