// SPDX-License-Identifier: GPL-3.0-or-later
// --explain for the bracketed binary code: its rows and facts in text and JSON
// (cli/explain_writer.h writes them).
#include "actions/text_actions.h"
#include "ciphers/steps_words.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"

#include <utility>
#include <vector>

namespace cipherdesk::cli {

using namespace explain_writer;

namespace {

// An encode row describes one character, given both as a number and as text, so "A" has code_point
// 65 and input "A". The fields are added in alphabetical order of their names, as in the other row
// writers here; a new field should go in at its place.
QByteArray binary_row_json(const steps::BinaryEncodeRow &row)
{
    return RowWriter()
        .number("code_point", row.code_point)
        .text("input", character(row.code_point))
        .text("output", row.output)
        .number("position", row.position)
        .done();
}

// The two row shapes differ: a group has code_point and no reason, any other stretch has reason
// and no code_point. Readers of the JSON must look at kind before they expect either field.
QByteArray binary_row_json(const steps::BinaryDecodeRow &row)
{
    const bool group = row.kind == steps::BinaryDecodeKind::Group;
    RowWriter json;
    // The test for a group is split in two because code_point comes first by name and reason comes
    // last.
    if (group)
        json.number("code_point", row.value);
    json.text("input", row.input)
        .text("kind", steps::words(row.kind).json)
        .text("output", row.output)
        .number("position", row.position);
    if (!group)
        json.text("reason", steps::words(row.reason).json);
    return json.done();
}

// The vector may hold fewer rows than the run produced, so the full count comes in separately as
// total and the closing line is built from that, not from rows.size().
QString binary_encoded_text(const std::vector<steps::BinaryEncodeRow> &rows, qsizetype total)
{
    // Four widths serve five columns: the last column has none. A column added at the end needs a
    // width for the one before it.
    const Table table({4, 6, 8, 8});
    QString shown = table.row({QStringLiteral("#"), QStringLiteral("char"), QStringLiteral("code"),
                               QStringLiteral("decimal"), QStringLiteral("gives")});
    // A bare space would be invisible in the last column, so the table puts a note there. The JSON
    // row carries the real output instead.
    for (const steps::BinaryEncodeRow &row : rows)
        shown += table.row(
            {QString::number(row.position), quoted_cell(character(row.code_point)),
             steps::code_point_name(row.code_point), QString::number(row.code_point),
             row.code_point == U' ' ? QStringLiteral("\" \" (a space stays bare)") : row.output});
    return shown + more_rows(total, QStringLiteral("characters"));
}

// Value and gives are filled for groups only. Any other stretch leaves both blank and explains
// itself in the note, as the kind's phrase, a colon and the reason's phrase.
QString binary_decoded_text(const std::vector<steps::BinaryDecodeRow> &rows, qsizetype total)
{
    const Table table({8, 28, 8, 8});
    QString shown =
        table.row({QStringLiteral("at"), QStringLiteral("text"), QStringLiteral("value"),
                   QStringLiteral("gives"), QStringLiteral("note")});
    for (const steps::BinaryDecodeRow &row : rows) {
        const bool group = row.kind == steps::BinaryDecodeKind::Group;
        shown += table.row({QString::number(row.position), quoted_cell(row.input),
                            group ? steps::code_point_name(row.value) : QString(),
                            group ? quoted_cell(row.output) : QString(),
                            group ? QString()
                                  : steps::words(row.kind).phrase + QStringLiteral(": ") +
                                        steps::words(row.reason).phrase});
    }
    return shown + more_rows(total, QStringLiteral("groups and stretches"));
}

QString run_binary(bool encode, const QString &input, steps::BinarySteps &steps)
{
    return encode ? actions::encode_binary_text(input, &steps)
                  : actions::decode_binary_text(input, &steps);
}

// The rows are written while the text is being converted, so the document has to exist and both
// streams have to be connected before run_binary is called. The result and its fields can only
// follow once it returns.
void binary_json(Invocation &call, bool encode, const QString &input)
{
    steps::BinarySteps steps;
    JsonDocument json(call.out, QStringLiteral("binary"),
                      encode ? QStringLiteral("encode") : QStringLiteral("decode"));
    // Both directions are connected whatever encode says; the row type picks the matching
    // binary_row_json overload.
    steps.encoded.stream_to(
        [&json](const steps::BinaryEncodeRow &row) { json.add(binary_row_json(row)); });
    steps.decoded.stream_to(
        [&json](const steps::BinaryDecodeRow &row) { json.add(binary_row_json(row)); });
    const QString result = run_binary(encode, input, steps);
    json.finish(outcome_fields(result), &result);
}

void binary_text(Invocation &call, bool encode, const QString &input)
{
    steps::BinarySteps steps;
    std::vector<steps::BinaryEncodeRow> encoded;
    std::vector<steps::BinaryDecodeRow> decoded;
    // The vectors must be attached before the run, since they are filled during it. The counts
    // read afterwards cover the whole run.
    keep_first_rows(steps.encoded, encoded);
    keep_first_rows(steps.decoded, decoded);
    const QString result = run_binary(encode, input, steps);
    write_text(call, encode ? binary_encoded_text(encoded, steps.encoded.count())
                            : binary_decoded_text(decoded, steps.decoded.count()));
    call.write_result(result);
}

}  // namespace

// Both binary actions return a plain string with no error state, so there is no outcome to check
// and every text in the list is handled.
int explain_binary(Invocation &call, ExplainFormat format, bool encode, QStringList texts)
{
    for (QString &text : texts) {
        // Taking the text out of the list leaves an empty string behind, so the list does not hold
        // on to a long input after its turn.
        const QString input = std::exchange(text, QString());
        if (format == ExplainFormat::Json)
            binary_json(call, encode, input);
        else
            binary_text(call, encode, input);
    }
    return kSuccess;
}

}  // namespace cipherdesk::cli
