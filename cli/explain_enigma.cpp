// SPDX-License-Identifier: GPL-3.0-or-later
// --explain for the rotor machine: its rows and facts in text and JSON (cli/explain_writer.h
// writes them).
#include "actions/enigma_actions.h"
#include "ciphers/steps_words.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"

#include <utility>
#include <vector>

namespace cipherdesk::cli {

using namespace explain_writer;

namespace {

// A letter's row carries the machine's state and the letter's way through it. A character that is
// passed over keeps only input, kind, output, position and an empty path, so readers should check
// kind before looking for count_before, stepped, steps_before or wiring_first.
QByteArray enigma_row_json(const steps::EnigmaRow &row)
{
    RowWriter json;
    const bool letter = row.kind == steps::EnigmaKind::Letter;
    // The parameter is generic so that one lambda serves both row.path and row.wiring_first,
    // giving one string for each character.
    auto letters = [](const auto &chars) {
        QStringList list;
        for (QChar c : chars)
            list.append(QString(c));
        return list;
    };
    // Builds the JSON array by hand, so the values 1, 0, 2 become [1,0,2]. This and the stepped
    // list are handed to json.raw as finished JSON, so they must be well formed here.
    auto numbers = [](const std::array<int, 3> &values) {
        return "[" + QByteArray::number(values[0]) + "," + QByteArray::number(values[1]) + "," +
               QByteArray::number(values[2]) + "]";
    };
    if (letter)
        json.number("count_before", static_cast<long long>(row.count_before));
    json.text("input", QString(row.input)).text("kind", steps::words(row.kind).json);
    json.text("output", QString(row.output));
    // path is present in both shapes, as an empty list when the character did not go through the
    // machine.
    json.texts("path", letter ? letters(row.path) : QStringList());
    json.number("position", row.position);
    if (letter) {
        QByteArray stepped = "[";
        // The comma goes before every item but the first. With only rotor 1 stepping, the result
        // is [true,false,false].
        for (std::size_t r = 0; r < 3; ++r)
            stepped += QByteArray(r == 0 ? "" : ",") + (row.stepped[r] ? "true" : "false");
        json.raw("stepped", stepped + "]");
        json.raw("steps_before", numbers(row.steps_before));
        json.texts("wiring_first", letters(row.wiring_first));
    }
    return json.done();
}

// Describes the machine as it stood for this text. Empty lists read "none" and an empty reflector
// reads "not set", so no gap is left in a sentence.
QString enigma_setup_text(const steps::EnigmaSetup &setup)
{
    auto or_none = [](const QStringList &list) {
        return list.isEmpty() ? QStringLiteral("none") : list.join(QLatin1Char(' '));
    };
    QString text =
        QStringLiteral("Rotor machine: rotors %1 (rotor 1 first), reflector %2, plugs %3\n")
            .arg(setup.rotors.join(QLatin1Char(' ')),
                 setup.reflector.isEmpty() ? QStringLiteral("not set") : setup.reflector,
                 or_none(setup.plugs));
    // This sentence is fixed text, while the JSON settings carry the flag offsets_move_rotors. A
    // change in how offsets act has to be made in both places.
    text +=
        QStringLiteral("Offsets %1 are kept, but they do not move the rotors in this machine.\n")
            .arg(or_none(setup.offsets));
    text += QStringLiteral("Letters enciphered before this text: %1; rotor steps %2 %3 %4\n")
                .arg(setup.count_before)
                .arg(setup.steps_before[0])
                .arg(setup.steps_before[1])
                .arg(setup.steps_before[2]);
    return text;
}

// The columns from the first plug to the second follow the letter's path: plugs, rotors 1 to 3,
// the reflector, rotors 3 to 1 and plugs again.
QString enigma_rows_text(const std::vector<steps::EnigmaRow> &rows, qsizetype total)
{
    // There are fifteen widths for sixteen columns; the last, stepped, has none.
    const Table table({3, 4, 6, 9, 8, 5, 3, 3, 3, 5, 3, 3, 3, 5, 4});
    QString text = table.row({QStringLiteral("#"), QStringLiteral("in"), QStringLiteral("count"),
                              QStringLiteral("steps"), QStringLiteral("wirings"),
                              QStringLiteral("plug"), QStringLiteral("R1"), QStringLiteral("R2"),
                              QStringLiteral("R3"), QStringLiteral("refl"), QStringLiteral("R3"),
                              QStringLiteral("R2"), QStringLiteral("R1"), QStringLiteral("plug"),
                              QStringLiteral("out"), QStringLiteral("stepped")});
    for (const steps::EnigmaRow &row : rows) {
        const QString position = QString::number(row.position);
        // A character that is not enciphered gets three cells: position, the character and one
        // sentence in place of all the machine columns.
        if (row.kind != steps::EnigmaKind::Letter) {
            text += table.row({position, quoted_cell(QString(row.input)),
                               QStringLiteral("%1: passed unchanged, nothing stepped")
                                   .arg(steps::words(row.kind).phrase)});
            continue;
        }
        QStringList cells{position, QString(row.input), QString::number(row.count_before),
                          QStringLiteral("%1 %2 %3")
                              .arg(row.steps_before[0])
                              .arg(row.steps_before[1])
                              .arg(row.steps_before[2]),
                          QStringLiteral("%1 %2 %3")
                              .arg(row.wiring_first[0])
                              .arg(row.wiring_first[1])
                              .arg(row.wiring_first[2])};
        // The header has nine columns for the path, so row.path must hold nine letters. With more
        // or fewer, the output and stepped cells would land under the wrong headings.
        for (QChar c : row.path)
            cells.append(QString(c));
        cells.append(QString(row.output));
        QStringList stepped;
        // Rotors are indexed from 0 but shown from 1, so stepping in the first two gives "1 2". If
        // none stepped, the cell is blank.
        for (int r = 0; r < 3; ++r)
            if (row.stepped[std::size_t(r)])
                stepped.append(QString::number(r + 1));
        cells.append(stepped.join(QLatin1Char(' ')));
        text += table.row(cells);
    }
    return text + more_rows(total, QStringLiteral("characters"));
}

QJsonObject enigma_settings_json(const steps::EnigmaSetup &setup)
{
    return {{QStringLiteral("rotors"), json_list(setup.rotors)},
            {QStringLiteral("reflector"), setup.reflector},
            {QStringLiteral("offsets"), json_list(setup.offsets)},
            {QStringLiteral("plugs"), json_list(setup.plugs)},
            {QStringLiteral("offsets_move_rotors"), setup.offsets_move_rotors},
            {QStringLiteral("count_before"), double(setup.count_before)},
            {QStringLiteral("steps_before"),
             QJsonArray{setup.steps_before[0], setup.steps_before[1], setup.steps_before[2]}}};
}

// The machine comes in by reference and is not copied here, so the caller's object does the work.
// Rows are written during the enciphering, which is why the stream is connected first; the setup
// and any failure are read from steps afterwards.
actions::Outcome enigma_json(Invocation &call, EnigmaEncryptMenu &machine, QString input)
{
    steps::EnigmaSteps steps;
    JsonDocument json(call.out, QStringLiteral("enigma"), QStringLiteral("encrypt"));
    steps.rows.stream_to([&json](const steps::EnigmaRow &row) { json.add(enigma_row_json(row)); });
    // Exchanging the input for an empty string means the text is not still held by this function
    // when the result is written.
    actions::Outcome outcome =
        actions::encipher_enigma_text(machine, std::exchange(input, QString()), &steps);
    QJsonObject rest = outcome_fields(outcome);
    rest.insert(QStringLiteral("settings"), enigma_settings_json(steps.setup));
    // The failure object is present only for a refused text. Its stepped field is always false,
    // matching the "Nothing stepped" of the text form.
    if (steps.failure)
        rest.insert(
            QStringLiteral("failure"),
            QJsonObject{{QStringLiteral("position"), double(steps.failure->position)},
                        {QStringLiteral("character"), character(steps.failure->character)},
                        {QStringLiteral("reason"), steps::words(steps.failure->reason).json},
                        {QStringLiteral("stepped"), false}});
    json.finish(rest, outcome);
    return outcome;
}

// Shows the setup in every case, then either the refusal or the table, never both. The result
// itself is left to explain_enigma, which hands the outcome to finish_text.
actions::Outcome enigma_text(Invocation &call, EnigmaEncryptMenu &machine, QString input)
{
    steps::EnigmaSteps steps;
    std::vector<steps::EnigmaRow> rows;
    keep_first_rows(steps.rows, rows);
    actions::Outcome outcome =
        actions::encipher_enigma_text(machine, std::exchange(input, QString()), &steps);
    QString shown = enigma_setup_text(steps.setup);
    // The position is filled in first, then the three strings in a single arg call, so nothing
    // inside them can be taken for a placeholder.
    if (steps.failure)
        shown += QStringLiteral("Refused at character %1, %2 (%3): %4. Nothing stepped.\n")
                     .arg(steps.failure->position)
                     .arg(quoted_cell(character(steps.failure->character)),
                          steps::code_point_name(steps.failure->character),
                          steps::words(steps.failure->reason).phrase);
    else
        shown += enigma_rows_text(rows, steps.rows.count());
    write_text(call, shown);
    return outcome;
}

}  // namespace

// One machine serves the whole list, so the order of the texts matters: each setup reports the
// letters enciphered before that text. The first text that does not finish with kSuccess ends the
// loop and gives the returned status.
int explain_enigma(Invocation &call, ExplainFormat format, EnigmaEncryptMenu &machine,
                   QStringList texts)
{
    for (QString &text : texts) {
        QString input = std::exchange(text, QString());
        const actions::Outcome outcome = format == ExplainFormat::Json
                                             ? enigma_json(call, machine, std::move(input))
                                             : enigma_text(call, machine, std::move(input));
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

}  // namespace cipherdesk::cli
