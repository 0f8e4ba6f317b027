// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/crib_output.h"

#include "actions/break_actions.h"
#include "cli/analysis_output.h"
#include "cli/explain_writer.h"

#include <QJsonArray>

namespace cipherdesk::cli {

namespace {

using analysis::BombeStop;
using analysis::CribResult;
using analysis::Menu;
namespace ew = explain_writer;

// Turns the result of a crib search on an Enigma message into a readable report or a JSON
// document. The report puts together the crib, the excluded places, one menu, the bombe's counts
// and a table of stops cut to a fixed number of rows; the JSON form writes all the stops kept,
// then the remaining fields. Both take their menu from shown_menu() and share the small
// formatters, so they agree on what they show. Letters are held as 0 to 25, and places, crib
// offsets and steps are held from 0 but shown from 1.
QString letter(int l)
{
    return QString(QChar(static_cast<char16_t>(u'A' + l)));
}

// Runs the letters together without a separator, so 0, 4, 17 gives AER; an empty list gives an
// empty string.
QString letters(const std::vector<std::uint8_t> &list)
{
    QString out;
    for (const std::uint8_t l : list)
        out += letter(l);
    return out;
}

// Places counted from 1, as --crib-at counts them.
QString places_text(const std::vector<int> &places)
{
    QStringList out;
    for (const int p : places)
        out << QString::number(p + 1);
    return out.join(QLatin1Char(' '));
}

// The menu shown: at the place of the best key, else the first place tried.
const Menu *shown_menu(const CribResult &result)
{
    for (const BombeStop &stop : result.stops) {
        // The best key is matched to its stop by score, so among completed stops with equal scores
        // the first one counts. The test for a completed stop must stand before its score is read.
        // With no best key all stops are passed over.
        if (!result.best.found || !stop.completed || stop.completed->score != result.best.score)
            continue;
        // A stop names just its position, so its menu is looked up by that. If none matches, the
        // search goes on with the next stop.
        for (const Menu &menu : result.menus) {
            if (menu.position == stop.position)
                return &menu;
        }
    }
    // Null when there are no menus at all, which callers must test for. The pointer leads into the
    // result and is valid as long as the result is.
    return result.menus.empty() ? nullptr : &result.menus.front();
}

// Shows a loop as its letters and the crib letters that join them. The loop's edges are indexes
// into menu.edges, so each is looked up for its offset: letters 0, 4, 17 over edges with offsets
// 2, 5, 8 read A-E-R by crib letters 3 6 9.
QString loop_text(const Menu &menu, const analysis::MenuLoop &loop)
{
    QStringList edges;
    for (const int e : loop.edges)
        edges << QString::number(menu.edges[static_cast<std::size_t>(e)].offset + 1);
    QStringList path;
    for (const std::uint8_t l : loop.letters)
        path << letter(l);
    return QStringLiteral("  %1 by crib letters %2\n")
        .arg(path.join(QLatin1Char('-')), edges.join(QLatin1Char(' ')));
}

// Writes the menu in three parts: a summary line, a table with a row for each edge, and the loops,
// or a sentence on what their absence means.
QString menu_text(const Menu &menu)
{
    QString out = QStringLiteral("Menu at %1: %2 letters, %3 edges; loops: %4, connected "
                                 "parts: %5; centre %6 (its part: %7).\n")
                      .arg(menu.position + 1)
                      .arg(menu.letters.size())
                      .arg(menu.edges.size())
                      .arg(menu.loop_count)
                      .arg(menu.parts)
                      .arg(letter(menu.centre), letters(menu.part));
    // One width for each of the four columns; the header and the rows go through the same table so
    // that they line up.
    const ew::Table table({6, 7, 6, 6});
    out += table.row({QStringLiteral("crib"), QStringLiteral("place"), QStringLiteral("plain"),
                      QStringLiteral("cipher")});
    for (const analysis::MenuEdge &e : menu.edges)
        out += table.row({QString::number(e.offset + 1), QString::number(e.position + 1),
                          letter(e.plain), letter(e.cipher)});
    // Chosen by the list of loops, not by loop_count, because the lines below it are printed from
    // the list.
    out += menu.loops.empty() ? QStringLiteral("No loops: every hypothesis holds, so every "
                                               "position stops.\n")
                              : QStringLiteral("Loops:\n");
    for (const auto &loop : menu.loops)
        out += loop_text(menu, loop);
    return out;
}

// The plugs a stop found: pairs, then the letters found unplugged.
QString stop_pairs(const BombeStop &stop)
{
    QStringList pairs;
    for (int a = 0; a < 26; ++a) {
        const int b = stop.partners[static_cast<std::size_t>(a)];
        // `known` has one bit for each letter, and a partner counts just where that bit is set.
        // The pair is taken from its lower letter: with bit 0 set and partners[0] = 19 it gives
        // AT, and the entry for T is passed over because 0 is not above 19.
        if (((stop.known >> a) & 1U) != 0 && b > a)
            pairs << letter(a) + letter(b);
    }
    return pairs.join(QLatin1Char(' '));
}

// The letters known to be joined to themselves. A letter whose bit is not set appears neither here
// nor in stop_pairs(), so unknown is kept apart from unplugged.
QString stop_unplugged(const BombeStop &stop)
{
    QString out;
    for (int a = 0; a < 26; ++a) {
        if (((stop.known >> a) & 1U) != 0 && stop.partners[static_cast<std::size_t>(a)] == a)
            out += letter(a);
    }
    return out;
}

// An M4 stop: its reflector is a thin one.
bool four_wheels(const BombeStop &stop)
{
    return stop.reflector == wartime::Reflector::ThinB ||
           stop.reflector == wartime::Reflector::ThinC;
}

// Puts the thin wheel in front for a four-wheel stop, so there are four names instead of three;
// core_text() uses the same order, and the two columns can be read together.
QString rotors_text(const BombeStop &stop)
{
    QStringList out;
    if (four_wheels(stop))
        out << wartime::wheel_name(stop.greek);
    for (const wartime::Wheel w : stop.wheels)
        out << wartime::wheel_name(w);
    return out.join(QLatin1Char(' '));
}

// The offsets of the wheels as letters without spaces, three of them, or four with that of the
// thin wheel first.
QString core_text(const BombeStop &stop)
{
    const QString three = letter(stop.core[0]) + letter(stop.core[1]) + letter(stop.core[2]);
    return four_wheels(stop) ? letter(stop.greek_offset) + three : three;
}

// The crib letter (from 1) at which the middle wheel moved, and with "/" the one at which
// the left wheel moved with it; "-" for none.
QString step_text(const BombeStop &stop)
{
    // A negative step means that the wheel did not move. The left step is not looked at unless the
    // middle wheel moved: steps 4 and -1 read 5, steps 4 and 4 read 5/5.
    if (stop.middle_step < 0)
        return QStringLiteral("-");
    QString out = QString::number(stop.middle_step + 1);
    if (stop.left_step >= 0)
        out += QLatin1Char('/') + QString::number(stop.left_step + 1);
    return out;
}

// Scores are whole numbers of thousandths, shown with one decimal: 12345 reads 12.3.
QString score_text(std::int64_t score)
{
    return QString::number(static_cast<double>(score) / 1000.0, 'f', 1);
}

// Not every stop need have been completed, so the optional value is tested before its crib check
// and score are read.
QString completed_text(const BombeStop &stop)
{
    if (!stop.completed)
        return QStringLiteral("not completed");
    return QStringLiteral("%1, score %2")
        .arg(stop.completed->crib_holds ? QStringLiteral("crib holds")
                                        : QStringLiteral("crib fails"),
             score_text(stop.completed->score));
}

QString stops_text(const CribResult &result)
{
    QString out = QStringLiteral(
        "Stops, best quick score first (offsets: the wheels' positions with rings A A A at the "
        "crib's first letter; step: the crib letter at which the middle wheel moved, after a / "
        "the one at which the left wheel moved with it):\n");
    // Seven widths for eight columns: the last one, with the longest wording, ends the line and is
    // given none.
    const ew::Table table({14, 6, 8, 6, 5, 40, 9});
    out += table.row({QStringLiteral("rotors"), QStringLiteral("place"), QStringLiteral("offsets"),
                      QStringLiteral("step"), QStringLiteral("test"), QStringLiteral("plugs found"),
                      QStringLiteral("quick"), QStringLiteral("completed")});
    qsizetype shown = 0;
    // Nothing is sorted here; the order the heading promises is that of the stops in the result.
    for (const BombeStop &stop : result.stops) {
        // Ends after the limit's number of rows. The line below gets the full count of stops, not
        // the number shown.
        if (shown++ == ew::kShownRows)
            break;
        const QString unplugged = stop_unplugged(stop);
        out += table.row(
            {rotors_text(stop), QString::number(stop.position + 1), core_text(stop),
             step_text(stop), letter(stop.centre) + QLatin1Char('-') + letter(stop.hypothesis),
             stop_pairs(stop) +
                 (unplugged.isEmpty() ? QString() : QStringLiteral(" (%1 self)").arg(unplugged)),
             score_text(stop.quick_score), completed_text(stop)});
    }
    out += ew::more_rows(static_cast<qsizetype>(result.stops.size()), QStringLiteral("stops"));
    return out;
}

// The fields are added in alphabetical order of their names, which is also how QJsonObject orders
// its keys. The optional ones are therefore spread through the calls and not gathered at the end.
QByteArray stop_row(const BombeStop &stop)
{
    ew::RowWriter row;
    row.text("centre", letter(stop.centre)).text("core", core_text(stop));
    // A stop that was not completed has no crib_holds, key or score field at all, unlike the steps
    // below, which are present as null when a wheel did not move.
    if (stop.completed)
        row.boolean("crib_holds", stop.completed->crib_holds);
    row.text("hypothesis", letter(stop.hypothesis));
    if (stop.completed)
        row.text("key", actions::wartime_key_options(stop.completed->key));
    // Null and not a number, since -1 + 1 would otherwise appear as 0 among steps counted from 1.
    if (stop.left_step < 0)
        row.null("left_step");
    else
        row.number("left_step", stop.left_step + 1);
    if (stop.middle_step < 0)
        row.null("middle_step");
    else
        row.number("middle_step", stop.middle_step + 1);
    // The score is passed as ready-made JSON: 12345 becomes 12.345. QByteArray::number gives six
    // significant digits by default, so 1234567 becomes 1234.57.
    row.number("place", stop.position + 1)
        .text("plugs", stop_pairs(stop))
        .raw("quick_score", QByteArray::number(static_cast<double>(stop.quick_score) / 1000.0))
        .text("rotors", rotors_text(stop));
    if (stop.completed)
        row.raw("score", QByteArray::number(static_cast<double>(stop.completed->score) / 1000.0));
    return row.text("unplugged", stop_unplugged(stop)).done();
}

QJsonObject menu_json(const Menu &menu)
{
    QJsonArray edges;
    for (const analysis::MenuEdge &e : menu.edges)
        edges.append(QJsonObject{{QStringLiteral("offset"), e.offset + 1},
                                 {QStringLiteral("place"), e.position + 1},
                                 {QStringLiteral("plain"), letter(e.plain)},
                                 {QStringLiteral("cipher"), letter(e.cipher)}});
    QJsonArray loops;
    for (const auto &loop : menu.loops) {
        QJsonArray offsets;
        // Turns the loop's indexes into crib letters from 1, so a reader matches them to the
        // `offset` of an edge and not to its place in the array.
        for (const int e : loop.edges)
            offsets.append(menu.edges[static_cast<std::size_t>(e)].offset + 1);
        loops.append(QJsonObject{{QStringLiteral("letters"), letters(loop.letters)},
                                 {QStringLiteral("edges"), offsets}});
    }
    return {{QStringLiteral("place"), menu.position + 1},
            {QStringLiteral("letters"), letters(menu.letters)},
            {QStringLiteral("edges"), edges},
            {QStringLiteral("loops"), loops},
            {QStringLiteral("loop_count"), menu.loop_count},
            {QStringLiteral("parts"), menu.parts},
            {QStringLiteral("centre"), letter(menu.centre)}};
}

}  // namespace

QString crib_explanation(const CribResult &result, const QString &crib)
{
    const std::size_t tried = result.positions.size();
    // With a single place the crib's length is read from its menu, which has an edge for each crib
    // letter. This needs at least one menu whenever there is one position. Without any position
    // the second form is used and says 0 places.
    QString out = tried == 1 ? QStringLiteral("Crib: %1 (%2 letters), tried at place %3.\n")
                                   .arg(crib)
                                   .arg(result.menus.front().edges.size())
                                   .arg(result.positions.front() + 1)
                             : QStringLiteral("Crib: %1, tried at every place it can stand: "
                                              "%2 places.\n")
                                   .arg(crib)
                                   .arg(tried);
    // With nothing excluded the line still appears and ends in none (0).
    out += QStringLiteral("Excluded places (a crib letter over the same letter, which the "
                          "machine never gives): %1 (%2).\n")
               .arg(result.excluded.empty() ? QStringLiteral("none") : places_text(result.excluded))
               .arg(result.excluded.size());
    if (const Menu *menu = shown_menu(result))
        out += menu_text(*menu);
    // The stops found and the stops kept are separate counts; the table that follows covers the
    // kept ones.
    out += QStringLiteral(
               "Bombe: %1 position tests (wheel order, the wheels' 17576 positions, "
               "the middle wheel's step or double step at each crib letter or none, and place), "
               "the centre's 26 plugs each; %2 stops, %3 kept.\n")
               .arg(result.position_tests)
               .arg(result.stop_count)
               .arg(result.stops.size());
    out += stops_text(result);
    return out;
}

// Takes `rest` by value, so the fields taken out and put in below do not change the caller's
// object. The plaintext may be null.
void write_crib_json(Invocation &call, const CribResult &result, QJsonObject rest,
                     const QString &crib, const QString *plaintext)
{
    ew::JsonDocument document(call.out, QStringLiteral("enigma"), QStringLiteral("break"),
                              QStringLiteral("stops"));
    // The stops are added first because the document opens with their array; the other fields come
    // after it.
    for (const BombeStop &stop : result.stops)
        document.add(stop_row(stop));
    QJsonArray excluded;
    for (const int p : result.excluded)
        excluded.append(p + 1);
    QJsonArray places;
    for (const int p : result.positions)
        places.append(p + 1);
    // The document has already been given the method and the action, and the result comes from the
    // plaintext, so copies left in `rest` could give the object the same key twice.
    rest.remove(QStringLiteral("method"));
    rest.remove(QStringLiteral("action"));
    rest.remove(QStringLiteral("result"));
    rest.insert(QStringLiteral("crib"), crib);
    rest.insert(QStringLiteral("excluded"), excluded);
    rest.insert(QStringLiteral("places"), places);
    // Without any menu the field is left out, not written as null.
    if (const Menu *menu = shown_menu(result))
        rest.insert(QStringLiteral("menu"), menu_json(*menu));
    // Both counts are written as doubles, which are exact for whole numbers up to 2^53.
    rest.insert(QStringLiteral("stop_count"), static_cast<double>(result.stop_count));
    rest.insert(QStringLiteral("position_tests"), static_cast<double>(result.position_tests));
    // The pointer is tested, not the text, so an empty plaintext is still handed on as a result;
    // with null the document is finished without one being passed.
    if (plaintext)
        document.finish(rest, plaintext);
    else
        document.finish_before_result(rest);
}

}  // namespace cipherdesk::cli
