// SPDX-License-Identifier: GPL-3.0-or-later
// The bracketed binary writer and reader on any text: reading written text gives the text
// back without its spaces; the writer writes one group per code point but the space, with
// digits only; the reader never gives more units than it was given. The streaming forms
// give the same results in any pieces.
#include "ciphers/binary.h"
#include "ciphers/text.h"
#include "explain_invariant.h"
#include "stream_invariant.h"
#include "text_cipher_input.h"

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzing::text_from_fuzz_input(data, size);

    const QString written = binary(text);
    for (const QChar c : written) {
        const char16_t u = c.unicode();
        check(u == u'[' || u == u']' || u == u'0' || u == u'1' || u == u' ');
    }
    const qsizetype spaces = text.count(QLatin1Char(' '));
    check(written.count(QLatin1Char('[')) == code_point_count(text) - spaces);
    check(decrypt_binary(written) == QString(text).remove(QLatin1Char(' ')));

    const QString read = decrypt_binary(text);
    check(read.size() <= text.size());
    // Reading is idempotent on what it wrote once written again.
    check(decrypt_binary(binary(read)) == QString(read).remove(QLatin1Char(' ')));

    // The streaming forms in pieces give the whole-text results.
    const std::uint32_t seed = fuzzing::cut_seed(data, size);
    BinaryEncodeStream writer;
    fuzzing::check_stream_matches(writer, text, seed, [](const QString &t) { return binary(t); });
    BinaryDecodeStream reader;
    fuzzing::check_stream_matches(reader, text, seed,
                                  [](const QString &t) { return decrypt_binary(t); });
    // Pieces long enough for the reader's short way through groups of plain digits.
    BinaryDecodeStream group_reader;
    fuzzing::check_stream_matches(
        group_reader, text, seed, [](const QString &t) { return decrypt_binary(t); }, 300);

    // Traced runs give the untraced results, with one row per character when writing.
    steps::BinarySteps written_steps, read_steps;
    check(binary_traced(text, written_steps) == written);
    check(written_steps.encoded.count() == code_point_count(text));
    check(decrypt_binary_traced(text, read_steps) == read);
    if (const auto explained = fuzzing::explain_text(data, size, text, 512)) {
        fuzzing::check_explain_paths({QStringLiteral("binary"), QStringLiteral("encode")},
                                     *explained);
        fuzzing::check_explain_paths({QStringLiteral("binary"), QStringLiteral("decode")},
                                     *explained);
    }
    return 0;
}
