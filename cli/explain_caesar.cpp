// SPDX-License-Identifier: GPL-3.0-or-later
// --explain for the Caesar shift: its rows and facts in text and JSON (cli/explain_writer.h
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

// A letter gets a row of its own, while a run of other characters shares one row. The run appears
// as both input and output because the shift leaves it alone.
QByteArray caesar_row_json(const steps::CaesarRow &row)
{
    RowWriter json;
    // base is written as null here so that the key is present in both shapes. length belongs to
    // runs only; moved and offset belong to letters only.
    if (row.kind == steps::CaesarClass::NotLetter)
        return json.null("base")
            .text("class", steps::words(row.kind).json)
            .text("input", row.run)
            .number("length", row.run_length)
            .text("output", row.run)
            .number("position", row.position)
            .done();
    // For "C" encrypted with shift 3, base is 65, offset is 67 - 65 = 2, moved is 5 and output is
    // "F".
    return json.number("base", row.base)
        .text("class", steps::words(row.kind).json)
        .text("input", character(row.input))
        .number("moved", row.moved)
        .number("offset", row.offset)
        .text("output", character(row.output))
        .number("position", row.position)
        .done();
}

// The key has three possible states: empty, present but not a whole number, and read. The first
// two return early because there is no shift to describe, so the sentence about places is reached
// only with a key that was read.
QString caesar_key_text(const steps::CaesarSteps &steps)
{
    const steps::CaesarKeyReading &key = steps.key;
    if (key.empty)
        return QStringLiteral("Key: empty\n");
    if (!key.read)
        return QStringLiteral("Key %1: not a whole number\n").arg(quoted_cell(key.shown, 48));
    // Key "29" is reported as 2 digits with remainder 3, since 29 = 26 + 3. A single digit drops
    // the plural "s".
    QString text = QStringLiteral("Key %1: a whole number, %2, %3 digit%4; its remainder mod 26 "
                                  "is %5\n")
                       .arg(quoted_cell(key.shown, 48), steps::key_sign_phrase(key.negative))
                       .arg(key.digits)
                       .arg(key.digits == 1 ? QString() : QStringLiteral("s"))
                       .arg(key.remainder);
    const bool encrypt = steps.direction == steps::CaesarDirectionStep::Encrypt;
    // Only a shift of exactly 1 gives "place"; a shift of 0 reads "0 places".
    text += QStringLiteral("Letters move %1 place%2 %3: upper-case along A to Z (base 65), the "
                           "others along a to z (base 97).\n")
                .arg(steps.shift)
                .arg(steps.shift == 1 ? QString() : QStringLiteral("s"))
                .arg(encrypt ? QStringLiteral("forward") : QStringLiteral("back"));
    return text;
}

// Called only after the action has succeeded, so the shift and direction in steps can be relied on
// for the header and for each letter's sum.
QString caesar_rows_text(const steps::CaesarSteps &steps, const std::vector<steps::CaesarRow> &rows)
{
    // The same sign goes into the column heading and into every letter's cell, which keeps the
    // formula and the worked sums in step.
    const QChar sign = steps.direction == steps::CaesarDirectionStep::Encrypt ? QLatin1Char('+')
                                                                              : QLatin1Char('-');
    const Table table({4, 10, 8, 24, 5, 30});
    QString text = table.row({QStringLiteral("#"), QStringLiteral("char"), QStringLiteral("code"),
                              QStringLiteral("class"), QStringLiteral("base"),
                              QStringLiteral("(c - base %1 %2) mod 26").arg(sign).arg(steps.shift),
                              QStringLiteral("result")});
    for (const steps::CaesarRow &row : rows) {
        // A run takes one row however long it is. Its code column holds the length instead, such
        // as "5 chars", and stays blank for a single character.
        if (row.kind == steps::CaesarClass::NotLetter) {
            text += table.row(
                {QString::number(row.position), quoted_cell(row.run, 8),
                 row.run_length == 1 ? QString() : QStringLiteral("%1 chars").arg(row.run_length),
                 steps::words(row.kind).phrase, QString(), QStringLiteral("passes unchanged")});
            continue;
        }
        // Encrypting "Y" with shift 3 shows (24 + 3) mod 26 = 1, and base 65 plus 1 gives "B". The
        // offset and the moved value both count from 0 for A.
        text += table.row({QString::number(row.position), character(row.input),
                           steps::code_point_name(row.input), steps::words(row.kind).phrase,
                           QString::number(row.base),
                           QStringLiteral("(%1 %2 %3) mod 26 = %4")
                               .arg(row.offset)
                               .arg(sign)
                               .arg(steps.shift)
                               .arg(row.moved),
                           character(row.output)});
    }
    // The remainder is counted in rows and not in characters, because one row can cover a whole
    // run.
    return text + more_rows(steps.rows.count(), QStringLiteral("rows"));
}

// This object is written for a key that could not be read as well; read tells the consumer whether
// the other numbers mean anything.
QJsonObject caesar_key_json(const steps::CaesarKeyReading &key)
{
    return {{QStringLiteral("text"), clean(key.shown)},
            {QStringLiteral("read"), key.read},
            {QStringLiteral("negative"), key.negative},
            {QStringLiteral("digits"), double(key.digits)},
            {QStringLiteral("remainder"), key.remainder}};
}

// The input is taken by value so that this function owns it and can drop it early. The document is
// opened and the row stream connected before the action runs, because rows are written as they are
// made; the key facts are complete only after it, so they go into the closing fields.
actions::Outcome caesar_json(Invocation &call, const QString &action, CaesarDirection direction,
                             const QString &key_text, QString input)
{
    steps::CaesarSteps steps;
    JsonDocument json(call.out, QStringLiteral("caesar"), action);
    steps.rows.stream_to([&json](const steps::CaesarRow &row) { json.add(caesar_row_json(row)); });
    actions::Outcome outcome = actions::caesar_text(direction, input, key_text, &steps);
    input = QString();  // a long text is let go before its result is written
    QJsonObject rest = outcome_fields(outcome);
    rest.insert(QStringLiteral("key"), caesar_key_json(steps.key));
    // Without a readable key there is no shift, so the field is left out instead of being given a
    // misleading 0.
    if (steps.key.read)
        rest.insert(QStringLiteral("shift"), steps.shift);
    json.finish(rest, outcome);
    return outcome;
}

// Writes the explanation only. The outcome goes back to explain_caesar, which passes it to
// finish_text, so a failed run still shows what was read from the key.
actions::Outcome caesar_text(Invocation &call, CaesarDirection direction, const QString &key_text,
                             const QString &input)
{
    steps::CaesarSteps steps;
    std::vector<steps::CaesarRow> rows;
    keep_first_rows(steps.rows, rows);
    actions::Outcome outcome = actions::caesar_text(direction, input, key_text, &steps);
    QString shown = caesar_key_text(steps);
    // A failed outcome leaves just the key lines; the table would need a valid shift.
    if (outcome)
        shown += caesar_rows_text(steps, rows);
    write_text(call, shown);
    return outcome;
}

}  // namespace

// The texts are handled in order, and the first one whose status is not kSuccess ends the loop.
// Later texts are then neither converted nor explained, and that status is returned.
int explain_caesar(Invocation &call, ExplainFormat format, CaesarDirection direction,
                   const QString &key_text, QStringList texts)
{
    const QString action = direction == CaesarDirection::Encrypt ? QStringLiteral("encrypt")
                                                                 : QStringLiteral("decrypt");
    for (QString &text : texts) {
        QString input = std::exchange(text, QString());
        // Only the JSON branch takes over the string. The text branch borrows it, so there it
        // lives until the end of this pass of the loop.
        const actions::Outcome outcome =
            format == ExplainFormat::Json
                ? caesar_json(call, action, direction, key_text, std::move(input))
                : caesar_text(call, direction, key_text, input);
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

}  // namespace cipherdesk::cli
