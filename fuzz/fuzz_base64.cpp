// SPDX-License-Identifier: GPL-3.0-or-later
// Lenient Base64 reading: the reader against a plain model of its rules on any text, and
// the reader reading back what the writer wrote, with white space and junk inserted. AES
// decryption of the text in pieces against the whole text.
#include "actions/aes_actions.h"
#include "aes_stream_invariant.h"
#include "crypto/text_forms.h"
#include "explain_invariant.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

namespace {

const QString kKeyText = QStringLiteral("YELLOW SUBMARINE");
const QString kIvText = QStringLiteral("000102030405060708090a0b0c0d0e0f");

// A traced run of a window action gives the untraced outcome.
void check_same_outcome(const actions::Outcome &traced, const actions::Outcome &plain)
{
    fuzzing::check(traced.ok() == plain.ok());
    fuzzing::check(traced ? traced.value() == plain.value()
                          : traced.error().text == plain.error().text);
}

}  // namespace

namespace {

int alphabet_value(char16_t c)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    return alphabet.indexOf(QChar(c));
}

// The rules read step by step: non-ASCII anywhere fails; other characters than the
// alphabet and = are dropped; = counts only when the group holds two or three data
// characters, and the group's data plus the = since its last data character making four
// ends the text; ending inside a group fails.
std::optional<QByteArray> model(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return std::nullopt;
    QByteArray bytes;
    std::vector<int> group;
    int pads = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'=') {
            if (group.size() == 2 || group.size() == 3) {
                ++pads;
                if (group.size() + pads == 4) {
                    std::uint32_t bits = 0;
                    for (int v : group)
                        bits = bits * 64 + static_cast<std::uint32_t>(v);
                    bits <<= 6 * (4 - static_cast<int>(group.size()));
                    for (int k = 0; k + 1 < static_cast<int>(group.size()); ++k)
                        bytes.append(static_cast<char>(bits >> (16 - 8 * k)));
                    return bytes;
                }
            }
            continue;
        }
        const int v = alphabet_value(c);
        if (v < 0)
            continue;
        group.push_back(v);
        pads = 0;
        if (group.size() == 4) {
            const std::uint32_t bits = static_cast<std::uint32_t>(
                (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3]);
            bytes.append(static_cast<char>(bits >> 16));
            bytes.append(static_cast<char>(bits >> 8));
            bytes.append(static_cast<char>(bits));
            group.clear();
        }
    }
    if (!group.empty())
        return std::nullopt;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    if (provider.ConsumeBool()) {
        // Any text, against the model: one character per byte, or UTF-16 units.
        const bool utf16 = provider.ConsumeBool();
        const std::string raw = provider.ConsumeRemainingBytesAsString();
        const QString text =
            utf16 ? fuzzing::utf16_from_bytes(reinterpret_cast<const std::uint8_t *>(raw.data()),
                                              raw.size())
                  : QString::fromLatin1(raw.data(), static_cast<int>(raw.size()));
        const auto read = crypto::read_base64_lenient(text);
        const std::optional<QByteArray> expected = model(text);
        check(read.ok() == expected.has_value());
        if (read.ok())
            check(read.value() == *expected);

        // The reading with its report reads the same, and accounts for every character.
        steps::Base64Reading reading;
        const auto reported = crypto::read_base64_lenient(text, &reading);
        check(reported.ok() == read.ok());
        if (read.ok()) {
            check(reported.value() == read.value());
            check(reading.kept + reading.padding + reading.skipped + reading.ignored ==
                  text.size());
        }
        // AES decryption of the text's bytes in pieces, as standard input is decrypted,
        // against the whole text: the raw bytes, and the text as UTF-8.
        const std::uint32_t seed = fuzzing::cut_seed(data, size);
        if (!utf16)
            fuzzing::check_aes_stream_matches_whole(
                QByteArray(raw.data(), static_cast<int>(raw.size())), kKeyText, kIvText, seed);
        fuzzing::check_aes_stream_matches_whole(encode_utf8_lossy(text), kKeyText, kIvText, seed);
        // AES decryption of the text, traced and not, and through --explain.
        steps::AesSteps steps;
        check_same_outcome(actions::decrypt_aes_text(text, kKeyText, kIvText, &steps),
                           actions::decrypt_aes_text(text, kKeyText, kIvText));
        // Long texts by 8 KiB steps: a block's row is some 150 bytes of JSON.
        if (const auto explained = fuzzing::explain_text(data, size, text, 8192, 512))
            fuzzing::check_explain_paths({QStringLiteral("aes"), QStringLiteral("decrypt"),
                                          QStringLiteral("--key"), kKeyText, QStringLiteral("--iv"),
                                          kIvText},
                                         *explained);
        return 0;
    }
    // Written bytes read back, whatever white space and junk stand between the characters.
    static const char junk[] = " \t\n\r\v\f!\"#$%&'()*,-.:;<>?@[\\]^_`{|}~\x7f";
    const std::size_t insertions = provider.ConsumeIntegralInRange<std::size_t>(0, 64);
    std::vector<std::pair<std::size_t, char16_t>> inserts;
    for (std::size_t i = 0; i < insertions && provider.remaining_bytes() > 2; ++i) {
        const auto at = provider.ConsumeIntegral<std::uint16_t>();
        const auto pick = provider.ConsumeIntegralInRange<std::size_t>(0, sizeof junk - 1);
        // sizeof junk - 1 is the array's final NUL: NUL characters are junk too.
        inserts.emplace_back(at, static_cast<char16_t>(static_cast<unsigned char>(junk[pick])));
    }
    const std::string payload = provider.ConsumeRemainingBytesAsString();
    const QByteArray bytes(payload.data(), static_cast<int>(payload.size()));
    QString text = crypto::write_base64(bytes);
    check(text.size() == 4 * ((bytes.size() + 2) / 3));
    for (const auto &[at, c] : inserts)
        text.insert(static_cast<int>(at % (static_cast<std::size_t>(text.size()) + 1)), QChar(c));
    const auto read = crypto::read_base64_lenient(text);
    check(read.ok());
    check(read.value() == bytes);
    return 0;
}
