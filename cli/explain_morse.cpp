// SPDX-License-Identifier: GPL-3.0-or-later
// --explain for the Morse code: its rows and facts in text and JSON (cli/explain_writer.h
// writes them).
#include "actions/text_actions.h"
#include "ciphers/steps_words.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"

#include <utility>
#include <vector>

namespace cipherdesk::cli {

using namespace explain_writer;

namespace {

// The unit lengths come from the shared steps constants, as in morse_timing_json, so both formats
// report the same timing. The totals belong to one run and must be read after it. Exactly one code
// is written as "1 code", any other number, zero included, with an "s".
QString morse_timing_text(const steps::MorseSteps &steps)
{
    return QStringLiteral("Timing in units: dot %1, dash %2, gap inside a code %3, between codes "
                          "%4, between words %5.\nThe message's codes take %6 units (%7 "
                          "code%8).\n")
        .arg(steps::kMorseDot)
        .arg(steps::kMorseDash)
        .arg(steps::kMorseGapInCode)
        .arg(steps::kMorseGapBetweenCodes)
        .arg(steps::kMorseGapBetweenWords)
        .arg(steps.total_units)
        .arg(steps.codes)
        .arg(steps.codes == 1 ? QString() : QStringLiteral("s"));
}

// The totals sit at the top level and the fixed unit lengths in a nested timing object. morse_json
// merges all of it into the closing fields, so these names must not clash with those from
// outcome_fields.
QJsonObject morse_timing_json(const steps::MorseSteps &steps)
{
    // The casts settle which JSON value type is used; a double holds whole numbers exactly up to
    // 2^53.
    return {{QStringLiteral("total_units"), double(steps.total_units)},
            {QStringLiteral("codes"), double(steps.codes)},
            {QStringLiteral("timing"),
             QJsonObject{{QStringLiteral("dot"), steps::kMorseDot},
                         {QStringLiteral("dash"), steps::kMorseDash},
                         {QStringLiteral("gap_in_code"), steps::kMorseGapInCode},
                         {QStringLiteral("gap_between_codes"), steps::kMorseGapBetweenCodes},
                         {QStringLiteral("gap_between_words"), steps::kMorseGapBetweenWords}}}};
}

// One row for one character of the message, with its code and the units that code takes.
QByteArray morse_row_json(const steps::MorseEncodeRow &row)
{
    return RowWriter()
        .text("input", character(row.input))
        .text("kind", steps::words(row.kind).json)
        .text("output", row.output)
        .number("position", row.position)
        .number("units", row.units)
        .done();
}

// Here the input is a piece of Morse text and not a single character. token_end is false when the
// piece was cut by "[-]" instead of ending its token.
QByteArray morse_row_json(const steps::MorseDecodeRow &row)
{
    return RowWriter()
        .text("input", row.piece)
        .text("kind", steps::words(row.kind).json)
        .text("output", row.output)
        .number("position", row.position)
        .boolean("token_end", row.token_end)
        .number("units", row.units)
        .done();
}

// A zero becomes a blank cell, so rows that take no time stand out in the table. The JSON rows
// keep the number 0.
QString units_cell(int units)
{
    return units == 0 ? QString() : QString::number(units);
}

// The note column is used only for characters that did not simply turn into a code; for ordinary
// ones it stays empty.
QString morse_encoded_text(const std::vector<steps::MorseEncodeRow> &rows, qsizetype total)
{
    const Table table({4, 6, 8, 8, 5});
    QString shown =
        table.row({QStringLiteral("#"), QStringLiteral("char"), QStringLiteral("code"),
                   QStringLiteral("gives"), QStringLiteral("units"), QStringLiteral("note")});
    for (const steps::MorseEncodeRow &row : rows)
        shown += table.row(
            {QString::number(row.position), quoted_cell(character(row.input)),
             steps::code_point_name(row.input), quoted_cell(row.output), units_cell(row.units),
             row.kind == steps::MorseEncodeKind::Code ? QString() : steps::words(row.kind).phrase});
    return shown + more_rows(total, QStringLiteral("characters"));
}

// Besides the rows, this ends with a sentence on how pieces and tokens are divided, because the
// spaces added after tokens cannot be seen from the pieces alone.
QString morse_decoded_text(const std::vector<steps::MorseDecodeRow> &rows, qsizetype total)
{
    const Table table({4, 20, 6, 5});
    QString shown =
        table.row({QStringLiteral("#"), QStringLiteral("piece"), QStringLiteral("gives"),
                   QStringLiteral("units"), QStringLiteral("note")});
    for (const steps::MorseDecodeRow &row : rows) {
        QString note =
            row.kind == steps::MorseDecodeKind::Code ? QString() : steps::words(row.kind).phrase;
        // The note can have two parts. An ordinary piece cut short reads just cut by "[-]"; a
        // piece of another kind has its own phrase first, then "; " and the same words.
        if (!row.token_end)
            note += (note.isEmpty() ? QString() : QStringLiteral("; ")) +
                    QStringLiteral("cut by \"[-]\"");
        shown += table.row({QString::number(row.position), quoted_cell(row.piece, 16),
                            quoted_cell(row.output), units_cell(row.units), note});
    }
    shown += more_rows(total, QStringLiteral("pieces"));
    return shown + QStringLiteral("Each piece ends at a space or \"[-]\"; each space-separated "
                                  "token adds a space after its pieces.\n");
}

// The action fills steps through the pointer while it works, so whatever should receive the rows
// has to be attached to steps before this call.
QString run_morse(bool encode, const QString &input, steps::MorseSteps &steps)
{
    return encode ? actions::encode_morse_text(input, &steps)
                  : actions::decode_morse_text(input, &steps);
}

// The order is fixed: open the document, connect the streams, run, then finish. Each row is added
// as it is made, and the totals in steps are read only when the run is over.
void morse_json(Invocation &call, bool encode, const QString &input)
{
    steps::MorseSteps steps;
    JsonDocument json(call.out, QStringLiteral("morse"),
                      encode ? QStringLiteral("encode") : QStringLiteral("decode"));
    // Both streams are connected without looking at encode; overloading on the row type chooses
    // the right morse_row_json.
    steps.encoded.stream_to(
        [&json](const steps::MorseEncodeRow &row) { json.add(morse_row_json(row)); });
    steps.decoded.stream_to(
        [&json](const steps::MorseDecodeRow &row) { json.add(morse_row_json(row)); });
    const QString result = run_morse(encode, input, steps);
    QJsonObject rest = outcome_fields(result);
    merge(rest, morse_timing_json(steps));
    json.finish(rest, &result);
}

// Only the first rows are kept for the table, while the totals and the result still cover the
// whole text.
void morse_text(Invocation &call, bool encode, const QString &input)
{
    steps::MorseSteps steps;
    std::vector<steps::MorseEncodeRow> encoded;
    std::vector<steps::MorseDecodeRow> decoded;
    keep_first_rows(steps.encoded, encoded);
    keep_first_rows(steps.decoded, decoded);
    const QString result = run_morse(encode, input, steps);
    // count() is read after the run, so it gives the full number of rows and not just those kept
    // in the vector.
    QString shown = encode ? morse_encoded_text(encoded, steps.encoded.count())
                           : morse_decoded_text(decoded, steps.decoded.count());
    // The timing lines follow the table in both directions, since codes and units are counted in
    // steps either way.
    shown += morse_timing_text(steps);
    write_text(call, shown);
    // The result is written here directly. The Morse actions return a plain string, so there is no
    // outcome to pass to finish_text.
    call.write_result(result);
}

}  // namespace

// No text can stop the loop, and the status is kSuccess even for an empty list.
int explain_morse(Invocation &call, ExplainFormat format, bool encode, QStringList texts)
{
    for (QString &text : texts) {
        const QString input = std::exchange(text, QString());
        if (format == ExplainFormat::Json)
            morse_json(call, encode, input);
        else
            morse_text(call, encode, input);
    }
    return kSuccess;
}

}  // namespace cipherdesk::cli
