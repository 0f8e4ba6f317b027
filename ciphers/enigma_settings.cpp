// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma_settings.h"

namespace cipherdesk {

namespace {

// Long entries are cut in messages so that a pasted megabyte does not become one.
QString quoted(const QString &entry)
{
    // Counted in UTF-16 units, without the quotes: an entry of 24 is shown whole, one of 25 shows
    // its first 24 and then three dots before the closing quote.
    constexpr int kMax = 24;
    if (entry.size() <= kMax)
        return QLatin1Char('"') + entry + QLatin1Char('"');
    return QLatin1Char('"') + entry.left(kMax) + QStringLiteral("...\"");
}

// The size is tested first, so at(1) is never reached on a shorter entry. "AB" passes; "ab", "A"
// and "A-B" do not. The two letters are not compared with each other, so "AA" passes too.
bool is_plug_pair(const QString &entry)
{
    auto letter = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    return entry.size() == 2 && letter(entry.at(0)) && letter(entry.at(1));
}

}  // namespace

Result<EnigmaSettings> read_enigma_settings(const QString &rotors_field,
                                            const QString &reflector_field,
                                            const QString &offsets_field,
                                            const QString &plugboard_field)
{
    static const QStringList kNumerals{QStringLiteral("I"), QStringLiteral("II"),
                                       QStringLiteral("III"), QStringLiteral("IV"),
                                       QStringLiteral("V")};
    EnigmaSettings settings;

    settings.rotors = split_at_white_space(rotors_field);
    // Tested before the loop, which reads entries 0 to 2 and relies on their being there.
    if (settings.rotors.size() != 3)
        return Error{QStringLiteral("Rotors: expected three rotor numerals (I to V) separated by "
                                    "spaces, found %1")
                         .arg(settings.rotors.size())};
    for (int i = 0; i < 3; ++i) {
        // The user's entry goes in with the last arg call, after the number has taken its place,
        // so a "%1" typed into the field is shown as typed and not replaced.
        if (!kNumerals.contains(settings.rotors.at(i)))
            return Error{QStringLiteral("Rotors: entry %1, %2, is not a rotor numeral; expected I, "
                                        "II, III, IV or V in capitals")
                             .arg(i + 1)
                             .arg(quoted(settings.rotors.at(i)))};
    }

    // Upper-casing lets "b" through as "B", while the numerals above must already be capitals. The
    // message quotes the field as it was typed, not the upper-cased form.
    settings.reflector = to_upper_full(reflector_field);
    if (settings.reflector != QLatin1String("A") && settings.reflector != QLatin1String("B") &&
        settings.reflector != QLatin1String("C"))
        return Error{QStringLiteral("Reflector: expected one letter, A, B or C, with no spaces, "
                                    "found %1")
                         .arg(quoted(reflector_field))};

    const QStringList offsets = split_at_white_space(offsets_field);
    if (offsets.size() != 3)
        return Error{QStringLiteral("Offsets: expected three whole numbers separated by spaces, "
                                    "found %1")
                         .arg(offsets.size())};
    for (int i = 0; i < 3; ++i) {
        const auto number = read_whole_number(offsets.at(i), NumberBase::Decimal);
        if (!number)
            return Error{QStringLiteral("Offsets: entry %1, %2, is not a whole number")
                             .arg(i + 1)
                             .arg(quoted(offsets.at(i)))};
        settings.offsets[static_cast<std::size_t>(i)] = *number;
    }

    settings.plugs = split_at_white_space(plugboard_field);
    // An empty list skips the loop and is valid: the machine then gets no plugs. The number of
    // pairs is not limited here.
    for (int i = 0; i < settings.plugs.size(); ++i) {
        if (!is_plug_pair(settings.plugs.at(i)))
            return Error{QStringLiteral("Plugboard: entry %1, %2, is not a pair of two capital "
                                        "letters A to Z written together")
                             .arg(i + 1)
                             .arg(quoted(settings.plugs.at(i)))};
    }
    return settings;
}

// Expects settings that read_enigma_settings returned: set_enigma_settings stops part way on a
// short rotor list or an unknown reflector, and nothing here reports that.
void apply_enigma_settings(EnigmaEncryptMenu &machine, const EnigmaSettings &settings)
{
    machine.set_enigma_settings(settings.rotors, settings.reflector, settings.offsets[0],
                                settings.offsets[1], settings.offsets[2]);
    machine.set_plugboard_settings(settings.plugs);
}

}  // namespace cipherdesk
