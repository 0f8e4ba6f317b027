// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/break_actions.h"

#include "analysis/statistics.h"

#include <QStringList>

namespace cipherdesk::actions {

Result<std::vector<std::uint8_t>, Message> break_letters(const QString &text)
{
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

Result<analysis::SearchResult<analysis::RotorKey>, Message>
break_rotor_text(const QString &text, const analysis::RotorBreakSettings &settings,
                 analysis::Language language, const analysis::SearchRun &run)
{
    const auto letters = break_letters(text);
    if (!letters)
        return letters.error();
    return analysis::break_rotor_machine(letters.value(), settings,
                                         analysis::language_model(language), run);
}

Result<analysis::SearchResult<wartime::Settings>, Message>
break_wartime_text(const QString &text, const analysis::WartimeBreakSettings &settings,
                   analysis::Language language, const analysis::SearchRun &run)
{
    const auto letters = break_letters(text);
    if (!letters)
        return letters.error();
    return analysis::break_wartime(letters.value(), settings, analysis::language_model(language),
                                   run);
}

QString rotor_numerals(const analysis::RotorKey &key)
{
    static const char *const numerals[] = {"I", "II", "III", "IV", "V"};
    QStringList out;
    for (const int r : key.rotors)
        out << QLatin1String(numerals[r]);
    return out.join(QLatin1Char(' '));
}

QString plugs_text(const analysis::Plugboard &plugs)
{
    QStringList out;
    for (const auto &pair : analysis::plug_pairs(plugs))
        out << QString::fromLatin1(pair.data(), 2);
    return out.join(QLatin1Char(' '));
}

QString rotor_key_options(const analysis::RotorKey &key)
{
    return QStringLiteral("--rotors \"%1\" --reflector %2 --offsets \"0 0 0\" --plugs \"%3\"")
        .arg(rotor_numerals(key), QString(QChar(u'A' + key.reflector)), plugs_text(key.plugs));
}

QString wheels_text(const wartime::Settings &settings)
{
    QStringList out;
    for (int i = wartime::kLeft; i <= wartime::kRight; ++i)
        out << wartime::wheel_name(settings.wheels[static_cast<std::size_t>(i)]);
    return out.join(QLatin1Char(' '));
}

QString rings_text(const wartime::Settings &settings)
{
    QStringList out;
    for (int i = wartime::kLeft; i <= wartime::kRight; ++i)
        out << QStringLiteral("%1").arg(settings.rings[static_cast<std::size_t>(i)] + 1, 2, 10,
                                        QLatin1Char('0'));
    return out.join(QLatin1Char(' '));
}

QString start_text(const wartime::Settings &settings)
{
    QString out;
    for (int i = wartime::kLeft; i <= wartime::kRight; ++i)
        out += QChar(static_cast<char16_t>(u'A' + settings.start[static_cast<std::size_t>(i)]));
    return out;
}

QString wartime_key_options(const wartime::Settings &settings)
{
    analysis::Plugboard plugs{};
    std::copy(settings.plugboard.begin(), settings.plugboard.end(), plugs.begin());
    return QStringLiteral("--model %1 --rotors \"%2\" --reflector %3 --rings \"%4\" --start \"%5\" "
                          "--plugs \"%6\"")
        .arg(wartime::model_name(settings.model), wheels_text(settings),
             wartime::reflector_name(settings.reflector), rings_text(settings),
             start_text(settings), plugs_text(plugs));
}

}  // namespace cipherdesk::actions
