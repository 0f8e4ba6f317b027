// SPDX-License-Identifier: GPL-3.0-or-later
// The Morse writer and reader on any text. The writer gives one space or one marker per
// code point and nothing but signs, spaces and markers; the reader writes only a to z,
// 0 to 9 and spaces, at least two characters; and reading written text gives back the
// text's letters and digits that have a code, lower-cased, in order. The streaming forms
// give the same results in any pieces.
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "explain_invariant.h"
#include "stream_invariant.h"
#include "text_cipher_input.h"

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

namespace {

bool only_reader_alphabet(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' '))
            return false;
    }
    return true;
}

// The characters of text that have a code, as the reader gives them back.
QString coded_symbols(const QString &text)
{
    QString out;
    for_each_code_point(text, [&out](char32_t cp) {
        if ((cp >= U'a' && cp <= U'z') || (cp >= U'0' && cp <= U'9'))
            out.append(QChar(static_cast<char16_t>(cp)));
        else if (cp >= U'A' && cp <= U'Z')
            out.append(QChar(static_cast<char16_t>(cp - U'A' + U'a')));
        else if (cp == 0x212A)  // KELVIN SIGN lower-cases to k
            out.append(QLatin1Char('k'));
    });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzing::text_from_fuzz_input(data, size);

    const QString written = morse(text);
    for (const QChar c : written) {
        const char16_t u = c.unicode();
        check(u == u'.' || u == u'-' || u == u' ' || u == u'[' || u == u']');
    }
    check(written.count(QLatin1Char(' ')) + written.count(QStringLiteral("[-]")) ==
          code_point_count(text));

    const QString read = decrypt_morse(text);
    check(!read.isEmpty());  // every token ends with a space
    check(only_reader_alphabet(read));

    const QString round = decrypt_morse(written);
    check(only_reader_alphabet(round));
    check(QString(round).remove(QLatin1Char(' ')) == coded_symbols(text));

    // The streaming forms in pieces give the whole-text results.
    const std::uint32_t seed = fuzzing::cut_seed(data, size);
    MorseEncodeStream writer;
    fuzzing::check_stream_matches(writer, text, seed, [](const QString &t) { return morse(t); });
    MorseDecodeStream reader;
    fuzzing::check_stream_matches(reader, text, seed,
                                  [](const QString &t) { return decrypt_morse(t); });
    // Pieces long enough for the reader's blocks of 64 bytes, cut anywhere in them.
    MorseDecodeStream block_reader;
    fuzzing::check_stream_matches(
        block_reader, text, seed, [](const QString &t) { return decrypt_morse(t); }, 300);

    // Traced runs give the untraced results, with one row per character when writing.
    steps::MorseSteps written_steps, read_steps;
    check(morse_traced(text, written_steps) == written);
    check(written_steps.encoded.count() == code_point_count(text));
    check(decrypt_morse_traced(text, read_steps) == read);
    if (const auto explained = fuzzing::explain_text(data, size, text, 512)) {
        fuzzing::check_explain_paths({QStringLiteral("morse"), QStringLiteral("encode")},
                                     *explained);
        fuzzing::check_explain_paths({QStringLiteral("morse"), QStringLiteral("decode")},
                                     *explained);
    }
    return 0;
}
