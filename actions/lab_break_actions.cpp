// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/lab_break_actions.h"

#include "analysis/statistics.h"

#include <QStringList>

#include <algorithm>
#include <any>
#include <utility>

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
    // The size test in the loop condition keeps a longer list from writing past the array. An
    // unknown numeral leaves -1, which the check below catches; "II I IV" becomes 1, 0, 3.
    for (int i = 0; i < entries.size() && entries.size() == 3; ++i)
        rotors[static_cast<std::size_t>(i)] = static_cast<int>(numerals.indexOf(entries.at(i)));
    if (entries.size() != 3 || std::find(rotors.begin(), rotors.end(), -1) != rotors.end())
        return error_message(
            QStringLiteral("Rotors take three numerals I to V, not \"%1\"").arg(box.trimmed()));
    return std::optional<std::array<int, 3>>{rotors};
}

// Only boxes with something in them change the reflector or the letter count, so an empty one
// leaves the struct's default. The ring, start and plug boxes are not read for this machine.
Result<BreakSettings, Message> read_ours(const BreakFields &fields)
{
    analysis::RotorBreakSettings settings;
    const auto rotors = read_our_rotors(fields.rotors);
    if (!rotors)
        return rotors.error();
    settings.rotors = rotors.value();
    const QString reflector = fields.reflector.trimmed().toUpper();
    if (!reflector.isEmpty()) {
        // The length is tested as well as the letter, so "BC" is refused and not read as B. The
        // letter is stored counting from 0: B gives 1.
        if (reflector.size() != 1 || reflector.at(0) < QLatin1Char('A') ||
            reflector.at(0) > QLatin1Char('C'))
            return error_message(
                QStringLiteral("Reflector takes A, B or C, not \"%1\"").arg(reflector));
        settings.reflector = reflector.at(0).unicode() - u'A';
    }
    const QString count = fields.count_before.trimmed();
    if (!count.isEmpty()) {
        bool ok = false;
        // The flag is needed because a failed conversion returns 0, which is also a count someone
        // may type. A number too large for 64 bits fails the same way.
        settings.count_before = count.toULongLong(&ok);
        if (!ok)
            return error_message(
                QStringLiteral("Letters before takes a whole number, not \"%1\"").arg(count));
    }
    return BreakSettings{settings};
}

// Picks the three ordinary wheels by name, leaving out the thin wheel's slot.
std::array<int, 3> three(const std::array<int, 4> &four)
{
    return {four[wartime::kLeft], four[wartime::kMiddle], four[wartime::kRight]};
}

Result<BreakSettings, Message> read_wartime(const BreakFields &fields)
{
    const wartime::Model model = fields.machine == BreakMachine::M4   ? wartime::Model::M4
                                 : fields.machine == BreakMachine::M3 ? wartime::Model::M3
                                                                      : wartime::Model::I;
    const bool four = model == wartime::Model::M4;
    auto or_else = [](const QString &box, const QString &fallback) {
        return box.trimmed().isEmpty() ? fallback : box;
    };
    // The engine reads the boxes as the Machine tab does; empty ones stand in as defaults
    // and are searched.
    const auto read = wartime::read_settings(
        model,
        or_else(fields.rotors, four ? QStringLiteral("Beta I II III") : QStringLiteral("I II III")),
        or_else(fields.reflector, QStringLiteral("B")), fields.rings, fields.start, fields.plugs);
    if (!read)
        return read.error();
    const wartime::Settings &s = read.value();
    analysis::WartimeBreakSettings search;
    search.model = model;
    search.reflector = s.reflector;
    search.every_reflector = four && fields.reflector.trimmed().isEmpty();
    // On the M4 the Greek wheel's part goes apart: the search runs over its offsets.
    if (!fields.rotors.trimmed().isEmpty()) {
        search.wheels = std::array<wartime::Wheel, 3>{
            s.wheels[wartime::kLeft], s.wheels[wartime::kMiddle], s.wheels[wartime::kRight]};
        if (four)
            search.greek = s.wheels[wartime::kThin];
    }
    if (!fields.rings.trimmed().isEmpty()) {
        search.rings = three(s.rings);
        if (four)
            search.greek_ring = s.rings[wartime::kThin];
    }
    if (!fields.start.trimmed().isEmpty()) {
        search.start = three(s.start);
        if (four)
            search.greek_start = s.start[wartime::kThin];
    }
    if (!fields.plugs.trimmed().isEmpty())
        search.plugs = s.plugboard;
    return BreakSettings{search};
}

Message nothing_tried()
{
    return Message{QStringLiteral("No key was tried: the search was stopped at once.")};
}

// Fills what both searches report alike. The key and its options differ in type by machine, so
// run_break adds them.
template <typename Key>
BreakFound found_of(const QString &text, const analysis::SearchResult<Key> &r)
{
    BreakFound found;
    found.plaintext = laid_out(text, r.plaintext);
    found.score = r.score;
    found.trials = r.trials;
    found.seconds = r.seconds;
    found.complete = r.complete;
    found.language = r.language;
    return found;
}

}  // namespace

// The machine decides which alternative the variant holds, and run_break goes by that alternative
// alone, without seeing the fields again.
Result<BreakSettings, Message> read_break_fields(const BreakFields &fields)
{
    return fields.machine == BreakMachine::Ours ? read_ours(fields) : read_wartime(fields);
}

Result<BreakFound, Message> run_break(const QString &text, const BreakSettings &settings,
                                      analysis::LanguageChoice language,
                                      const analysis::SearchRun &run)
{
    if (const auto *ours = std::get_if<analysis::RotorBreakSettings>(&settings)) {
        const auto result = break_rotor_text(text, *ours, language, run);
        if (!result)
            return result.error();
        // A search can end without an error and still hold no key, when it was stopped before its
        // first trial; its key must not be read then.
        if (!result.value().found)
            return nothing_tried();
        BreakFound found = found_of(text, result.value());
        found.rotor_key = result.value().key;
        // The count is an input and not part of the key, so it is carried over from the settings.
        found.count_before = ours->count_before;
        found.key_options = rotor_key_options(result.value().key);
        return found;
    }
    // std::get relies on the wartime settings being the only other alternative; with a third one
    // it would throw, so that would need a branch of its own above.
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

const std::vector<LanguageEntry> &language_entries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<LanguageEntry> entries{
        {QStringLiteral("Automatic"), std::nullopt},
        {QStringLiteral("German as sent in wartime (de-wartime)"),
         analysis::Language::GermanWartime},
        {QStringLiteral("German (de)"), analysis::Language::German},
        {QStringLiteral("English (en)"), analysis::Language::English}};
    return entries;
}

// The sentence opens with a space so that it can follow another one. "Automatic" has no language
// and so cannot match in the loop; an empty choice shows instead as the note that the language was
// chosen from the text.
QString language_sentence(analysis::Language language, const analysis::LanguageChoice &choice)
{
    QString text;
    for (const LanguageEntry &entry : language_entries()) {
        if (entry.language == language)
            text = entry.text;
    }
    return QStringLiteral(" Language: %1%2.")
        .arg(text, choice ? QString() : QStringLiteral(", chosen from the text"));
}

QString progress_key_options(const analysis::SearchProgress &progress)
{
    // The best key's type depends on which search is running. Casting through a pointer gives null
    // on a mismatch where a cast by value would throw, so an empty std::any, too, falls through to
    // the empty string.
    if (const auto *ours = std::any_cast<analysis::RotorKey>(&progress.best_key))
        return rotor_key_options(*ours);
    if (const auto *wartime = std::any_cast<wartime::Settings>(&progress.best_key))
        return wartime_key_options(*wartime);
    return {};
}

double trial_rate(const analysis::SearchProgress &progress)
{
    // Before any time has passed the rate is 0, which avoids a division by zero.
    return progress.seconds > 0 ? static_cast<double>(progress.trials) / progress.seconds : 0;
}

double seconds_left(const analysis::SearchProgress &progress, double limit)
{
    // Held at 0 once the search has run past its limit.
    const double by_time = std::max(0.0, limit - progress.seconds);
    // Without a share done there is nothing to project from, and the division below would be by
    // zero.
    if (progress.share <= 0)
        return by_time;
    // The time so far is scaled by what is left over what is done: 30 seconds at a share of 0.25
    // leave 30 * 0.75 / 0.25 = 90. With a limit of 100 the clock allows only 70, so 70 is
    // returned.
    return std::min(progress.seconds * (1 - progress.share) / progress.share, by_time);
}

RotorKeyTexts rotor_key_texts(const analysis::RotorKey &key)
{
    return {rotor_numerals(key), QString(QChar(static_cast<char16_t>(u'A' + key.reflector))),
            plugs_text(key.plugs)};
}

// ---------------------------------------------------------------------------------------
// The Crib tab

namespace {

// Takes 0 to 25 and does not check it, so the caller must pass a letter's index.
QString letter_of(int l)
{
    return QString(QChar(static_cast<char16_t>(u'A' + l)));
}

QString places_from_one(const std::vector<int> &places)
{
    QStringList out;
    for (const int p : places)
        out << QString::number(p + 1);
    return out.join(QStringLiteral(", "));
}

}  // namespace

std::vector<std::uint8_t> letters_of_text(const QString &text)
{
    const analysis::Letters letters = analysis::letters_of(text);
    return {letters.begin(), letters.end()};
}

CribView view_crib(std::vector<std::uint8_t> cipher, std::vector<std::uint8_t> crib, int place)
{
    CribView view;
    view.cipher = std::move(cipher);
    view.crib = std::move(crib);
    // Both sizes become int before the subtraction, because the unsigned difference would wrap to
    // a huge number for a crib longer than the text. A text of 10 and a crib of 4 give 6.
    view.last_place = static_cast<int>(view.cipher.size()) - static_cast<int>(view.crib.size());
    // An empty crib also gets -1, so one test covers both cases for a reader of the view.
    // Returning here keeps the clamp below from an upper bound under its lower one, which is
    // undefined.
    if (view.crib.empty() || view.last_place < 0) {
        view.last_place = -1;
        return view;
    }
    view.excluded = analysis::excluded_positions(view.crib, view.cipher);
    // A place kept from a longer text or shorter crib is pulled back into range, so the index in
    // the loop stays inside the cipher.
    view.place = std::clamp(place, 0, view.last_place);
    // Clashes are offsets within the crib where its letter meets the same letter in the
    // ciphertext. The Enigma's reflector makes that impossible, so a single clash rules the place
    // out.
    for (std::size_t i = 0; i < view.crib.size(); ++i)
        if (view.crib[i] == view.cipher[static_cast<std::size_t>(view.place) + i])
            view.clashes.push_back(static_cast<int>(i));
    view.menu = analysis::build_menu(view.crib, view.cipher, view.place);
    return view;
}

QString excluded_text(const CribView &view)
{
    // Has to come before the test of last_place, which is -1 for an empty crib too.
    if (view.crib.empty())
        return QStringLiteral("Type a crib: a few words you expect in the plaintext.");
    if (view.last_place < 0)
        return QStringLiteral("The crib has %1 letters, longer than the text's %2.")
            .arg(view.crib.size())
            .arg(view.cipher.size());
    // Places count from 0 up to and including last_place, so a last place of 6 means 7 places.
    const int places = view.last_place + 1;
    if (view.excluded.empty())
        return QStringLiteral("The crib can stand at every one of its %1 places.").arg(places);
    return QStringLiteral("Impossible at %1 of %2 places (a letter would encipher to itself): %3.")
        .arg(view.excluded.size())
        .arg(places)
        .arg(places_from_one(view.excluded));
}

QString menu_text(const analysis::Menu &menu)
{
    QStringList edges;
    for (const analysis::MenuEdge &e : menu.edges)
        edges << QStringLiteral("%1-%2 at crib letter %3")
                     .arg(letter_of(e.plain), letter_of(e.cipher))
                     .arg(e.offset + 1);
    QStringList loops;
    for (const analysis::MenuLoop &loop : menu.loops) {
        QStringList path;
        for (const std::uint8_t l : loop.letters)
            path << letter_of(l);
        QStringList by;
        // A loop names its edges by their index in menu.edges, not by crib letter, so the offset
        // is looked up there and then counted from 1.
        for (const int e : loop.edges)
            by << QString::number(menu.edges[static_cast<std::size_t>(e)].offset + 1);
        loops << QStringLiteral("%1 (crib letters %2)")
                     .arg(path.join(QLatin1Char('-')), by.join(QLatin1Char(' ')));
    }
    QString out = QStringLiteral("Menu at place %1: %2 letters, %3 edges, %4 loops; centre %5. "
                                 "Edges: %6.")
                      .arg(menu.position + 1)
                      .arg(menu.letters.size())
                      .arg(menu.edges.size())
                      .arg(menu.loop_count)
                      .arg(letter_of(menu.centre), edges.join(QStringLiteral("; ")));
    // A loop gives the bombe a closed path on which a wrong position can contradict itself;
    // without one nothing rules a position out.
    out += loops.isEmpty() ? QStringLiteral(" No loops: every position would stop.")
                           : QStringLiteral(" Loops: %1.").arg(loops.join(QStringLiteral("; ")));
    return out;
}

// Lets read_wartime do the checking, on a copy whose rings, start and plugs are emptied, so that
// text left in those boxes can neither cause a refusal nor fix part of the key. A machine other
// than the M3 or M4 is read as the Enigma I.
Result<analysis::CribSettings, Message> read_crib_fields(const BreakFields &fields)
{
    BreakFields wartime_only = fields;
    wartime_only.rings.clear();
    wartime_only.start.clear();
    wartime_only.plugs.clear();
    const auto read = read_wartime(wartime_only);
    if (!read)
        return read.error();
    // read_wartime returns this alternative whenever it succeeds, so the get cannot throw. The
    // reference points into read, which must outlive it.
    const auto &given = std::get<analysis::WartimeBreakSettings>(read.value());
    analysis::CribSettings settings;
    settings.model = given.model;
    settings.wheels = given.wheels;
    settings.reflector = given.reflector;
    settings.every_reflector = given.every_reflector;
    settings.greek = given.greek;
    return settings;
}

// Drops the stops that have no completed key, so each one returned can be given to stop_text.
std::vector<analysis::BombeStop> checked_stops(const analysis::CribResult &result)
{
    // Sorted by plain numbers: the crib holding first, then the score; ties keep their order.
    struct Rank {
        bool holds;
        std::int64_t score;
        // Sorting these small records spares moving whole stops about. As the last thing compared,
        // the index also settles every tie, which std::sort by itself does not keep in order.
        std::size_t index;
    };
    std::vector<Rank> ranks;
    for (std::size_t i = 0; i < result.stops.size(); ++i)
        if (const auto &done = result.stops[i].completed)
            ranks.push_back({done->crib_holds, done->score, i});
    std::sort(ranks.begin(), ranks.end(), [](const Rank &a, const Rank &b) {
        // Holding outweighs any score: a stop that holds with 50 goes before one that fails with
        // 90.
        if (a.holds != b.holds)
            return a.holds;
        return a.score != b.score ? a.score > b.score : a.index < b.index;
    });
    std::vector<analysis::BombeStop> out;
    out.reserve(ranks.size());
    for (const Rank &r : ranks)
        out.push_back(result.stops[r.index]);
    return out;
}

QString stop_text(const analysis::BombeStop &stop)
{
    // The stop must have a completed key, as it is read here without a test.
    const analysis::CompletedKey &key = *stop.completed;
    QString core;
    for (const int c : stop.core)
        core += letter_of(c);
    // Each arg call fills the lowest marks still open, so their order matters: two single calls
    // take %1 and %2, the six strings %3 to %8, and the score, to one decimal, %9.
    return QStringLiteral("%1 place %2, bombe at %3 (%4 %5): rings %6, start %7, plugs %8; "
                          "score %9")
        .arg(key.crib_holds ? QStringLiteral("\u2713 crib holds,")
                            : QStringLiteral("\u2717 crib fails,"))
        .arg(stop.position + 1)
        .arg(core, wheels_text(key.key), wartime::reflector_name(key.key.reflector),
             rings_text(key.key), start_text(key.key), plugs_text(key.key.plugboard))
        .arg(shown_score(key.score), 0, 'f', 1);
}

}  // namespace cipherdesk::actions
