// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer under --explain that every method's part shares (cli/explain_*.cpp): text
// forms and aligned tables for --explain, and the JSON document of one text, with its
// rows written as they come, for --explain=json.

#include "actions/messages.h"
#include "ciphers/steps.h"
#include "cli/cli.h"
#include "cli/explain.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string_view>
#include <vector>

namespace cipherdesk::cli::explain_writer {

// Text steps show this many rows (characters, pieces, groups or blocks), then a count.
constexpr qsizetype kShownRows = 64;
// A cell holding part of the input shows at most this many characters.
constexpr int kCellWidth = 24;
// Hexadecimal lines show at most this many bytes.
constexpr int kHexBytes = 32;

// A JSON object written compact, as QJsonDocument writes it, with U+FEFF escaped: raw at
// the start of a string some readers (Qt's among them) drop it as a byte order mark.
QByteArray compact_json(const QJsonObject &object);

// ---- Text forms shared by both formats --------------------------------------------------

// A lone surrogate cannot travel in UTF-8; it shows as U+FFFD, as in the tool's text.
QString clean(const QString &text);
QString character(char32_t cp);
// A piece of text for a column: control characters written as escapes, a long piece cut
// with its length told.
QString cell(const QString &text, int width = kCellWidth);
QString quoted_cell(const QString &text, int width = kCellWidth);
QString hex_line(const QByteArray &bytes, int max = kHexBytes);

// Columns padded to their widths; the last one is not padded.
class Table {
public:
    explicit Table(std::vector<int> widths) : widths_(std::move(widths)) {}
    QString row(const QStringList &cells) const;

private:
    std::vector<int> widths_;
};

// "  ... and N more WHAT (TOTAL in all)" when there are more than kShownRows, else "".
QString more_rows(qsizetype total, const QString &what);

// Rows for the text form: the first kShownRows kept, the rest only counted.
template <class Row> void keep_first_rows(steps::Rows<Row> &rows, std::vector<Row> &kept)
{
    rows.stream_to([&kept](const Row &row) {
        if (qsizetype(kept.size()) < kShownRows)
            kept.push_back(row);
    });
}

// Writes what an action gave: the result as without --explain (text form only: the JSON
// holds it), or the message on standard error.
int finish_text(Invocation &call, ExplainFormat format, const actions::Outcome &outcome);
void write_text(Invocation &call, const QString &text);

// ---- The JSON document of one text -------------------------------------------------------

// Valid UTF-8, cut between code points, as the inside of a JSON string (as RowWriter writes
// it), for a long result written piece by piece.
void append_json_string_content(std::string_view utf8, QByteArray &out);

// One row as a compact JSON object, in the form QJsonDocument writes (keys given in its
// sorted order). Rows are many: building a QJsonObject for each costs Qt 5 some
// microseconds, which a megabyte of text turns into seconds.
class RowWriter {
public:
    RowWriter &text(const char *key, const QString &value);
    RowWriter &number(const char *key, long long value);
    RowWriter &boolean(const char *key, bool value);
    RowWriter &null(const char *key);
    // An array of texts.
    RowWriter &texts(const char *key, const QStringList &values);
    // A value already written as JSON.
    RowWriter &raw(const char *key, const QByteArray &json);
    QByteArray done();

private:
    void name(const char *key);
    void string(const QString &value);

    QByteArray bytes_{"{"};
};

// Writes {"action":...,"method":...,"steps":[ at once, then each row as it comes (in
// pieces of kChunk bytes), then the rest of the object and a newline. The rows of a long
// text are never all held at once.
class JsonDocument {
public:
    static constexpr int kChunk = 1 << 16;  // bytes of rows written at a time

    JsonDocument(std::ostream &out, const QString &method, const QString &action,
                 const QString &array = QStringLiteral("steps"));

    // One row, a JSON object written by RowWriter.
    void add(const QByteArray &row);

    // Ends the rows and writes `rest` (ok or message, and the method's fields), then the
    // result if there is one: written on its own, so that a long result is not copied
    // into a JSON object as well.
    void finish(const QJsonObject &rest, const QString *result = nullptr);
    void finish(const QJsonObject &rest, const actions::Outcome &outcome)
    {
        finish(rest, outcome ? &outcome.value() : nullptr);
    }
    // The same up to the result's opening quote; its text and "\"}\n" follow from the
    // caller, as a long result is streamed.
    void finish_before_result(const QJsonObject &rest);

private:
    void flush();
    // Ends the rows and writes `rest`'s fields, its closing brace left open.
    void close_rows(const QJsonObject &rest);

    std::ostream &out_;
    QByteArray chunk_;
    bool written_ = false;
};

// "ok", and the message of a failure; JsonDocument::finish writes the result.
QJsonObject outcome_fields(const actions::Outcome &outcome);
void merge(QJsonObject &into, const QJsonObject &from);
// A whole number up to 2^53 as a JSON number, a longer one as its decimal text.
QJsonValue json_number_or_text(const QString &decimal);
QJsonArray json_list(const QStringList &list);

}  // namespace cipherdesk::cli::explain_writer
