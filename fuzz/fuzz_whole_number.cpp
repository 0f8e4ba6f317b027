// SPDX-License-Identifier: GPL-3.0-or-later
// Reads fuzz input as a whole number in base 2 or 10 and checks that different views of
// the same text agree: the moduli, white space around it, and ASCII spellings of digits.
#include "ciphers/caesar.h"
#include "ciphers/text.h"
#include "explain_invariant.h"
#include "fuzz_support.h"

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const NumberBase base = (data[0] & 1) ? NumberBase::Binary : NumberBase::Decimal;
    const std::uint32_t modulus = 1 + data[0] / 2;  // 1 .. 128
    const QString text = fuzzing::utf16_from_bytes(data + 1, size - 1);

    const auto plain = read_whole_number(text, base);
    const auto reduced = read_whole_number(text, base, modulus);
    const auto by26 = read_whole_number(text, base, 26);
    check(plain.has_value() == reduced.has_value() && plain.has_value() == by26.has_value());
    if (!plain)
        return 0;
    check(plain->negative == reduced->negative && plain->magnitude == reduced->magnitude &&
          plain->saturated == reduced->saturated);
    check(plain->remainder == 0);
    check(reduced->remainder < modulus && by26->remainder < 26);
    check(!plain->negative || plain->magnitude != 0);
    if (!plain->saturated) {
        const std::uint64_t r = plain->magnitude % modulus;
        check(reduced->remainder == (plain->negative && r ? modulus - r : r));
    }
    // White space around a number changes nothing.
    const auto padded =
        read_whole_number(QStringLiteral("\u3000 ") + text + QStringLiteral("\t"), base, 26);
    check(padded && padded->remainder == by26->remainder && padded->negative == by26->negative);
    // Every Nd digit reads like its ASCII digit.
    QString ascii;
    for_each_code_point(text, [&ascii](char32_t cp) {
        const bool digit = cp >= 0x80 && QChar::category(uint(cp)) == QChar::Number_DecimalDigit;
        if (digit)
            ascii.append(QChar(u'0' + QChar::digitValue(uint(cp))));
        else
            append_code_point(ascii, cp);
    });
    const auto from_ascii = read_whole_number(ascii, base, modulus);
    check(from_ascii && from_ascii->remainder == reduced->remainder &&
          from_ascii->magnitude == reduced->magnitude);

    // Every digit read is counted; a Caesar key reads alike traced and not, and through
    // --explain.
    if (base == NumberBase::Decimal) {
        steps::CaesarKeyReading reading;
        check(read_caesar_key(text, reading) == read_caesar_key(text));
        check(reading.digits > 0 && reading.digits == decimal_digit_count(text));
        if (text.size() <= 256)
            fuzzing::check_explain_paths({QStringLiteral("caesar"), QStringLiteral("encrypt"),
                                          QStringLiteral("--key"), text},
                                         QStringLiteral("abc"));
    }
    return 0;
}
