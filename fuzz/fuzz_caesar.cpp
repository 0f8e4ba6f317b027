// SPDX-License-Identifier: GPL-3.0-or-later
// The Caesar shift on any text and any key: the code point count is kept, every letter of
// the result lies in A to Z or a to z, keys act modulo 26 with a negative key shifting the
// other way, and decryption undoes encryption on texts whose letters are A to Z and a to z;
// the streaming form gives the same result in any pieces.
#include "ciphers/caesar.h"
#include "ciphers/text.h"
#include "explain_invariant.h"
#include "stream_invariant.h"
#include "text_cipher_input.h"

#include <QChar>

#include <climits>
#include <cstring>

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

namespace {

bool is_letter(char32_t cp)
{
    switch (QChar::category(static_cast<uint>(cp))) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

bool is_ascii_letter(char32_t cp)
{
    return (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z');
}

bool letters_are_ascii(const QString &text)
{
    bool ok = true;
    for_each_code_point(text,
                        [&ok](char32_t cp) { ok = ok && (!is_letter(cp) || is_ascii_letter(cp)); });
    return ok;
}

// The text with its letters outside A to Z and a to z replaced by '#'. Replaced rather
// than removed, so that two lone surrogates never meet to make a new letter.
QString without_other_letters(const QString &text)
{
    QString out;
    for_each_code_point(text, [&out](char32_t cp) {
        append_code_point(out, !is_letter(cp) || is_ascii_letter(cp) ? cp : U'#');
    });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(int))
        return 0;
    int key = 0;
    std::memcpy(&key, data, sizeof key);
    const QString text = fuzzing::text_from_fuzz_input(data + sizeof key, size - sizeof key);

    const QString encrypted = cesar(text, key);
    const QString decrypted = caesar_decrypt(text, key);
    const qsizetype count = code_point_count(text);
    check(code_point_count(encrypted) == count);
    check(code_point_count(decrypted) == count);
    check(letters_are_ascii(encrypted));
    check(letters_are_ascii(decrypted));

    // Only the key's floored remainder counts.
    const int remainder = ((key % 26) + 26) % 26;
    check(cesar(text, remainder) == encrypted);
    check(caesar_decrypt(text, remainder) == decrypted);
    if (key != INT_MIN)
        check(caesar_decrypt(text, -key) == encrypted);

    const QString classical = without_other_letters(text);
    check(caesar_decrypt(cesar(classical, key), key) == classical);
    check(cesar(caesar_decrypt(classical, key), key) == classical);

    // The streaming form in pieces gives the whole-text result.
    const std::uint32_t seed = fuzzing::cut_seed(data, size);
    CaesarStream forward(CaesarDirection::Encrypt, key);
    fuzzing::check_stream_matches(forward, text, seed,
                                  [key](const QString &t) { return cesar(t, key); });
    CaesarStream back(CaesarDirection::Decrypt, key);
    fuzzing::check_stream_matches(back, text, seed,
                                  [key](const QString &t) { return caesar_decrypt(t, key); });

    // Traced runs give the untraced results, and each letter's row its arithmetic.
    for (const CaesarDirection direction : {CaesarDirection::Encrypt, CaesarDirection::Decrypt}) {
        const bool forward = direction == CaesarDirection::Encrypt;
        steps::CaesarSteps steps;
        check(caesar_shift_traced(text, key, direction, steps) ==
              (forward ? encrypted : decrypted));
        check(steps.characters == count && steps.shift == remainder);
        const int shift = forward ? remainder : (26 - remainder) % 26;
        for (const steps::CaesarRow &row : steps.rows.list()) {
            if (row.kind == steps::CaesarClass::NotLetter)
                continue;
            check(row.output == char32_t(row.base + row.moved));
            check(((row.offset + shift) % 26 + 26) % 26 == row.moved);
        }
    }
    if (const auto explained = fuzzing::explain_text(data, size, text, 512))
        fuzzing::check_explain_paths({QStringLiteral("caesar"), QStringLiteral("decrypt"),
                                      QStringLiteral("--key"), QString::number(key)},
                                     *explained);
    return 0;
}
