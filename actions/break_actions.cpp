// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/break_actions.h"

#include "analysis/statistics.h"
#include "ciphers/enigma.h"

#include <QStringList>

namespace cipherdesk::actions {

namespace {

// The searches read at most this many letters, which is plenty to find a key and keeps their
// tables (26 bytes a letter, per thread) small whatever the text's length; the whole text is
// then deciphered with the key found.
constexpr std::size_t kSearchLetters = 1000;

// Finds the key of a rotor machine or wartime Enigma from ciphertext alone and writes keys out as
// command-line options. A text is reduced to its letters as numbers 0 to 25, the search runs on
// the part cut off here, and a longer text is then deciphered whole with the key found. The
// remaining functions lay the plaintext out like the ciphertext and format the parts of a key,
// which set_rotor_key also uses to set up the machine. A text shorter than the limit is taken
// entire.
std::vector<std::uint8_t> search_part(const std::vector<std::uint8_t> &letters)
{
    return {letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(letters.size(), kSearchLetters))};
}

// The whole text deciphered by the program's rotor machine with the key found.
QString rotor_plaintext(const analysis::RotorKey &key, std::uint64_t count_before,
                        const std::vector<std::uint8_t> &letters)
{
    // A fresh machine starts from the key's first position, moved on by count_before, just as the
    // search assumed for the text's first letter.
    EnigmaEncryptMenu machine;
    set_rotor_key(machine, key, count_before);
    return machine.encrypt_text(analysis::capitals_of(letters));
}

}  // namespace

void set_rotor_key(EnigmaEncryptMenu &machine, const analysis::RotorKey &key,
                   std::uint64_t count_before)
{
    // The machine takes its settings as text, so the numbers go through the same formatting as the
    // printed options: reflector 1 becomes "B".
    machine.set_enigma_settings(rotor_numerals(key).split(QLatin1Char(' ')),
                                QString(QChar(u'A' + key.reflector)), {}, {}, {});
    machine.set_plugboard_settings(plugs_text(key.plugs).split(QLatin1Char(' ')));
    // Three rotors of 26 positions have 17576 settings, so whole rounds are dropped: 17580 letters
    // before the text need only 4 steps.
    const auto skip = static_cast<qsizetype>(count_before % (std::uint64_t{26} * 26 * 26));
    // Enciphering moves the rotors, and which letter goes in does not matter, so a run of A's is
    // enciphered and its output thrown away.
    if (skip > 0)
        machine.encipher(QString(skip, QLatin1Char('A')));
}

Result<std::vector<std::uint8_t>, Message> break_letters(const QString &text)
{
    // The tests go from the plainest cause to the finest, so each text gets the message that fits:
    // blank, no letters, or too few. 24 letters are refused and 25 pass.
    if (text.trimmed().isEmpty())
        return Message{QStringLiteral("The text is empty: give the ciphertext to break.")};
    analysis::Letters letters = analysis::letters_of(text);
    if (letters.empty())
        return Message{QStringLiteral("The text has no letters A to Z to break.")};
    if (letters.size() < kBreakLetters)
        return Message{QStringLiteral("The text has %1 letters; breaking needs at least %2.")
                           .arg(letters.size())
                           .arg(kBreakLetters)};
    return std::vector<std::uint8_t>(letters.begin(), letters.end());
}

Result<analysis::LanguageChoice, Message> read_language_choice(QStringView name)
{
    // An empty choice stands for "auto" and leaves the language to the search. The comparison is
    // exact, so "Auto" goes on to the language names.
    if (name == u"auto")
        return analysis::LanguageChoice{};
    if (const std::optional<analysis::Language> language = analysis::language_from_name(name))
        return analysis::LanguageChoice{*language};
    return Message{
        QStringLiteral("unknown language \"%1\": use auto, en, de or de-wartime").arg(name)};
}

Result<analysis::SearchResult<analysis::RotorKey>, Message>
break_rotor_text(const QString &text, const analysis::RotorBreakSettings &settings,
                 analysis::LanguageChoice language, const analysis::SearchRun &run)
{
    const auto letters = break_letters(text);
    if (!letters)
        return letters.error();
    auto result =
        analysis::break_rotor_machine(search_part(letters.value()), settings, language, run);
    settle_language(result, language);
    // Up to 1000 letters the search has already seen the whole text and its plaintext stands.
    // Beyond that it covers only the first 1000, so the text is deciphered again from its start.
    if (result.found && letters.value().size() > kSearchLetters)
        result.plaintext = rotor_plaintext(result.key, settings.count_before, letters.value());
    return result;
}

Result<analysis::SearchResult<wartime::Settings>, Message>
break_wartime_text(const QString &text, const analysis::WartimeBreakSettings &settings,
                   analysis::LanguageChoice language, const analysis::SearchRun &run)
{
    const auto letters = break_letters(text);
    if (!letters)
        return letters.error();
    auto result = analysis::break_wartime(search_part(letters.value()), settings,
                                          analysis::search_model(language), run);
    settle_language(result, language);
    if (result.found && letters.value().size() > kSearchLetters) {
        // The output buffer must be as long as the input, because encipher_letters is given one
        // length for both.
        std::vector<std::uint8_t> plain(letters.value().size());
        wartime::Machine machine(result.key);
        machine.encipher_letters(letters.value().data(), plain.data(), plain.size());
        result.plaintext = analysis::capitals_of(plain);
    }
    return result;
}

QString laid_out(const QString &cipher, const QString &letters)
{
    // Letters A to Z of either case are replaced in turn and the rest is kept: "Ab, c" with "XYZ"
    // gives "XY, Z". The case comes from the new letters, not the ciphertext. If they run out, the
    // remaining ciphertext letters stay.
    QString out = cipher;
    qsizetype next = 0;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) && next < letters.size())
            c = letters.at(next++);
    }
    return out;
}

QString rotor_numerals(const analysis::RotorKey &key)
{
    // Rotor numbers count from 0, so 0 is "I" and 4 is "V"; a key must hold nothing outside that
    // range.
    static const char *const numerals[] = {"I", "II", "III", "IV", "V"};
    QStringList out;
    for (const int r : key.rotors)
        out << QLatin1String(numerals[r]);
    return out.join(QLatin1Char(' '));
}

QString plugs_text(const analysis::Plugboard &plugs)
{
    // Each pair is two characters without a terminator to rely on, hence the explicit length. The
    // result reads "AB CD", or is empty without plugs.
    QStringList out;
    for (const auto &pair : analysis::plug_pairs(plugs))
        out << QString::fromLatin1(pair.data(), 2);
    return out.join(QLatin1Char(' '));
}

QString rotor_key_options(const analysis::RotorKey &key)
{
    // The offsets are fixed at 0 because the key holds none; letters counted before the text are
    // not part of these options.
    return QStringLiteral("--rotors \"%1\" --reflector %2 --offsets \"0 0 0\" --plugs \"%3\"")
        .arg(rotor_numerals(key), QString(QChar(u'A' + key.reflector)), plugs_text(key.plugs));
}

namespace {

// The first wheel a key names: the M4's Greek wheel, else the left rotor.
int first_wheel(const wartime::Settings &settings)
{
    // The wheel, ring and start texts all loop from here up to kRight, so they list the same
    // wheels in the same order, and the M4 gets four entries instead of three.
    return settings.model == wartime::Model::M4 ? wartime::kThin : wartime::kLeft;
}

}  // namespace

QString wheels_text(const wartime::Settings &settings)
{
    QStringList out;
    for (int i = first_wheel(settings); i <= wartime::kRight; ++i)
        out << wartime::wheel_name(settings.wheels[static_cast<std::size_t>(i)]);
    return out.join(QLatin1Char(' '));
}

QString rings_text(const wartime::Settings &settings)
{
    QStringList out;
    // Rings are stored from 0 but written from 1 with two digits, so a stored 1 becomes "02".
    for (int i = first_wheel(settings); i <= wartime::kRight; ++i)
        out << QStringLiteral("%1").arg(settings.rings[static_cast<std::size_t>(i)] + 1, 2, 10,
                                        QLatin1Char('0'));
    return out.join(QLatin1Char(' '));
}

QString start_text(const wartime::Settings &settings)
{
    QString out;
    // Start positions are stored as 0 to 25 and written as letters without spaces: 1, 11, 0 gives
    // "BLA".
    for (int i = first_wheel(settings); i <= wartime::kRight; ++i)
        out += QChar(static_cast<char16_t>(u'A' + settings.start[static_cast<std::size_t>(i)]));
    return out;
}

QString wartime_key_options(const wartime::Settings &settings)
{
    // The values are passed in a single arg call, which fills the places at once, so nothing
    // inside a value is taken for a place marker.
    return QStringLiteral("--model %1 --rotors \"%2\" --reflector %3 --rings \"%4\" --start \"%5\" "
                          "--plugs \"%6\"")
        .arg(wartime::model_name(settings.model), wheels_text(settings),
             wartime::reflector_name(settings.reflector), rings_text(settings),
             start_text(settings), plugs_text(settings.plugboard));
}

}  // namespace cipherdesk::actions
