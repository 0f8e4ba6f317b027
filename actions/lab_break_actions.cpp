// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/lab_break_actions.h"

#include <QStringList>

#include <algorithm>
#include <any>

namespace cipherdesk::actions {

namespace {

// Our machine's rotors, rotor 1 first, or nothing for an empty box.
Result<std::optional<std::array<int, 3>>, Message> read_our_rotors(const QString &box)
{
    static const QStringList numerals{QStringLiteral("I"), QStringLiteral("II"),
                                      QStringLiteral("III"), QStringLiteral("IV"),
                                      QStringLiteral("V")};
    const QStringList entries = box.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return std::optional<std::array<int, 3>>{};
    std::array<int, 3> rotors{};
    for (int i = 0; i < entries.size() && entries.size() == 3; ++i)
        rotors[static_cast<std::size_t>(i)] = static_cast<int>(numerals.indexOf(entries.at(i)));
    if (entries.size() != 3 || std::find(rotors.begin(), rotors.end(), -1) != rotors.end())
        return error_message(
            QStringLiteral("Rotors take three numerals I to V, not \"%1\"").arg(box.trimmed()));
    return std::optional<std::array<int, 3>>{rotors};
}

Result<BreakSettings, Message> read_ours(const BreakFields &fields)
{
    analysis::RotorBreakSettings settings;
    const auto rotors = read_our_rotors(fields.rotors);
    if (!rotors)
        return rotors.error();
    settings.rotors = rotors.value();
    const QString reflector = fields.reflector.trimmed().toUpper();
    if (!reflector.isEmpty()) {
        if (reflector.size() != 1 || reflector.at(0) < QLatin1Char('A') ||
            reflector.at(0) > QLatin1Char('C'))
            return error_message(
                QStringLiteral("Reflector takes A, B or C, not \"%1\"").arg(reflector));
        settings.reflector = reflector.at(0).unicode() - u'A';
    }
    const QString count = fields.count_before.trimmed();
    if (!count.isEmpty()) {
        bool ok = false;
        settings.count_before = count.toULongLong(&ok);
        if (!ok)
            return error_message(
                QStringLiteral("Letters before takes a whole number, not \"%1\"").arg(count));
    }
    return BreakSettings{settings};
}

std::array<int, 3> three(const std::array<int, 4> &four)
{
    return {four[wartime::kLeft], four[wartime::kMiddle], four[wartime::kRight]};
}

Result<BreakSettings, Message> read_wartime(const BreakFields &fields)
{
    const wartime::Model model =
        fields.machine == BreakMachine::M3 ? wartime::Model::M3 : wartime::Model::I;
    auto or_else = [](const QString &box, const QString &fallback) {
        return box.trimmed().isEmpty() ? fallback : box;
    };
    // The engine reads the boxes as the Machine tab does; empty ones stand in as defaults
    // and are searched.
    const auto read = wartime::read_settings(
        model, or_else(fields.rotors, QStringLiteral("I II III")),
        or_else(fields.reflector, QStringLiteral("B")), fields.rings, fields.start, fields.plugs);
    if (!read)
        return read.error();
    const wartime::Settings &s = read.value();
    analysis::WartimeBreakSettings search;
    search.model = model;
    search.reflector = s.reflector;
    if (!fields.rotors.trimmed().isEmpty())
        search.wheels = std::array<wartime::Wheel, 3>{
            s.wheels[wartime::kLeft], s.wheels[wartime::kMiddle], s.wheels[wartime::kRight]};
    if (!fields.rings.trimmed().isEmpty())
        search.rings = three(s.rings);
    if (!fields.start.trimmed().isEmpty())
        search.start = three(s.start);
    if (!fields.plugs.trimmed().isEmpty())
        search.plugs = s.plugboard;
    return BreakSettings{search};
}

Message nothing_tried()
{
    return Message{QStringLiteral("No key was tried: the search was stopped at once.")};
}

template <typename Key>
BreakFound found_of(const QString &text, const analysis::SearchResult<Key> &r)
{
    BreakFound found;
    found.plaintext = laid_out(text, r.plaintext);
    found.score = r.score;
    found.trials = r.trials;
    found.seconds = r.seconds;
    found.complete = r.complete;
    return found;
}

}  // namespace

Result<BreakSettings, Message> read_break_fields(const BreakFields &fields)
{
    return fields.machine == BreakMachine::Ours ? read_ours(fields) : read_wartime(fields);
}

Result<BreakFound, Message> run_break(const QString &text, const BreakSettings &settings,
                                      analysis::Language language, const analysis::SearchRun &run)
{
    if (const auto *ours = std::get_if<analysis::RotorBreakSettings>(&settings)) {
        const auto result = break_rotor_text(text, *ours, language, run);
        if (!result)
            return result.error();
        if (!result.value().found)
            return nothing_tried();
        BreakFound found = found_of(text, result.value());
        found.rotor_key = result.value().key;
        found.count_before = ours->count_before;
        found.key_options = rotor_key_options(result.value().key);
        return found;
    }
    const auto result =
        break_wartime_text(text, std::get<analysis::WartimeBreakSettings>(settings), language, run);
    if (!result)
        return result.error();
    if (!result.value().found)
        return nothing_tried();
    BreakFound found = found_of(text, result.value());
    found.wartime_key = result.value().key;
    found.key_options = wartime_key_options(result.value().key);
    return found;
}

QString progress_key_options(const analysis::SearchProgress &progress)
{
    if (const auto *ours = std::any_cast<analysis::RotorKey>(&progress.best_key))
        return rotor_key_options(*ours);
    if (const auto *wartime = std::any_cast<wartime::Settings>(&progress.best_key))
        return wartime_key_options(*wartime);
    return {};
}

double seconds_left(const analysis::SearchProgress &progress, double limit)
{
    const double by_time = std::max(0.0, limit - progress.seconds);
    if (progress.share <= 0)
        return by_time;
    return std::min(progress.seconds * (1 - progress.share) / progress.share, by_time);
}

RotorKeyTexts rotor_key_texts(const analysis::RotorKey &key)
{
    return {rotor_numerals(key), QString(QChar(static_cast<char16_t>(u'A' + key.reflector))),
            plugs_text(key.plugs)};
}

}  // namespace cipherdesk::actions
