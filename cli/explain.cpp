// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/explain.h"

#include "actions/aes_actions.h"
#include "actions/enigma_actions.h"
#include "actions/rsa_actions.h"
#include "actions/text_actions.h"
#include "ciphers/steps_words.h"
#include "ciphers/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

namespace cipherdesk::cli {

namespace {

using steps::code_point_name;
using steps::hex;

// Runs an action for each input text and shows how its result came about, as readable text or as a
// JSON document. The action fills a steps object: setup fields, read once it has returned, and
// rows, passed to a sink that must be attached before the run. For JSON the sink turns a row into
// bytes and streams it through JsonDocument, which is closed after the run with the outcome. For
// text the sink keeps the first rows, and the explanation is written ahead of the plain result or
// the error message. A failed text ends the loop.
const QString kExplain = QStringLiteral("--explain");

// Text steps show this many rows (characters, pieces, groups or blocks), then a count.
constexpr qsizetype kShownRows = 64;
// A cell holding part of the input shows at most this many characters.
constexpr int kCellWidth = 24;
// Hexadecimal lines show at most this many bytes.
constexpr int kHexBytes = 32;

// ---- Text forms shared by both formats --------------------------------------------------

// A lone surrogate cannot travel in UTF-8; it shows as U+FFFD, as in the tool's text.
QString clean(const QString &text)
{
    // The reserve is a size hint only. Replacing a lone surrogate swaps one UTF-16 unit for
    // another, since U+FFFD also fits in one, so the text does not grow.
    QString out;
    out.reserve(text.size());
    for_each_code_point(text, [&out](char32_t cp) {
        append_code_point(out, cp >= 0xD800 && cp <= 0xDFFF ? char32_t(0xFFFD) : cp);
    });
    return out;
}

// Does for one code point what clean does for a text. A code point above U+FFFF becomes a
// surrogate pair, so the string may hold two UTF-16 units for one character.
QString character(char32_t cp)
{
    QString out;
    append_code_point(out, cp >= 0xD800 && cp <= 0xDFFF ? char32_t(0xFFFD) : cp);
    return out;
}

// A piece of text for a column: control characters written as escapes, a long piece cut
// with its length told.
QString cell(const QString &text, int width = kCellWidth)
{
    // The limit is tested against the written form, in UTF-16 units and with escapes counted,
    // while the length told at the end is in code points of the input.
    QString out;
    qsizetype count = 0;
    bool cut = false;
    for_each_code_point(text, [&](char32_t cp) {
        // Returning leaves the callback for this code point, not the walk over the text, so the
        // flag is what keeps later characters out.
        if (cut)
            return;
        // The test comes before the append, so a text that just fills the width gets no cut mark,
        // and an escape may run past it. With width 24 and 23 units written, the character 0x1B
        // adds four units and gives 27; a further character then sets the cut.
        if (out.size() >= width) {
            cut = true;
            return;
        }
        ++count;
        // Control characters must not reach the terminal or break the row, so they become visible
        // escapes: a newline turns into backslash and n, and 0x9B into \x9b. The range 0x80 to
        // 0x9F holds the second block of control characters.
        if (cp == U'\n')
            out += QStringLiteral("\\n");
        else if (cp == U'\t')
            out += QStringLiteral("\\t");
        else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
            out += QStringLiteral("\\x%1").arg(static_cast<uint>(cp), 2, 16, QLatin1Char('0'));
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            out += QChar(0xFFFD);
        else
            append_code_point(out, cp);
    });
    // The full length is counted only for a cut text, because the callback stopped looking at
    // characters after the limit.
    if (cut)
        out += QStringLiteral("... (%1 characters)").arg(code_point_count(text));
    return out;
}

// The quotes make leading and trailing spaces visible. They come on top of the width, so an uncut
// cell of width 8 takes up to ten places in its column.
QString quoted_cell(const QString &text, int width = kCellWidth)
{
    return QLatin1Char('"') + cell(text, width) + QLatin1Char('"');
}

// The limit is in bytes, not digits: 32 bytes give 64 digits with no mark, while 33 bytes give the
// first 64 digits followed by "... (33 bytes)".
QString hex_line(const QByteArray &bytes, int max = kHexBytes)
{
    if (bytes.size() <= max)
        return QString::fromLatin1(bytes.toHex());
    return QString::fromLatin1(bytes.left(max).toHex()) +
           QStringLiteral("... (%1 bytes)").arg(bytes.size());
}

// Columns padded to their widths; the last one is not padded.
class Table {
public:
    // One width per padded column. A row may hold one cell more than there are widths, and that
    // last cell runs free.
    explicit Table(std::vector<int> widths) : widths_(std::move(widths)) {}

    // Pads by leftJustified without truncation, so a cell longer than its column is shown whole
    // and pushes the rest of its line to the right. A row may have fewer cells than the heading.
    QString row(const QStringList &cells) const
    {
        QString line = QStringLiteral("  ");
        for (int i = 0; i < cells.size(); ++i) {
            // A cell counts as last when the row ends there or when no width is left for it, which
            // also keeps the index into widths_ in range. With six widths, cell 6 is written as it
            // is; in a row of three cells, cell 2 is, so a long note can run across the columns
            // after it.
            const bool last = i + 1 == cells.size() || i + 1 >= int(widths_.size()) + 1;
            line += last ? cells.at(i) : cells.at(i).leftJustified(widths_[std::size_t(i)]);
            if (!last)
                line += QLatin1Char(' ');
        }
        // Empty cells in front of an empty last one leave padding behind; it is stripped so that
        // lines do not end in spaces.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        return line + QLatin1Char('\n');
    }

private:
    // Widths in UTF-16 units, as leftJustified counts them, without the single space put between
    // columns.
    std::vector<int> widths_;
};

// Tells how many rows the text form left out, and gives an empty string when none were. A total of
// 70 reads "... and 6 more" and "(70 in all)". The total must be the count of rows produced, not
// the size of the kept vector, which stops at the limit.
QString more_rows(qsizetype total, const QString &what)
{
    if (total <= kShownRows)
        return QString();
    return QStringLiteral("  ... and %1 more %2 (%3 in all)\n")
        .arg(total - kShownRows)
        .arg(what)
        .arg(total);
}

// ---- The JSON document of one text -------------------------------------------------------

// U+FEFF, a byte order mark, is written escaped. Raw at the start of a string, some
// readers (Qt's among them) drop it as a mark of the encoding, so a result that begins
// with one would not read back as the plain run's output.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Six ASCII characters, a backslash and "ufeff", which a JSON reader turns back into the one
// character U+FEFF.
constexpr char kEscapedByteOrderMark[] = "\\ufeff";

// JSON written by QJsonDocument, with its byte order marks escaped. Outside strings JSON
// is ASCII, so every such sequence lies in a string.
QByteArray escape_byte_order_marks(QByteArray json)
{
    // A plain byte replacement is enough: in valid UTF-8 the three bytes EF BB BF cannot begin
    // inside another character, so nothing else is hit.
    return json.replace(kByteOrderMark, kEscapedByteOrderMark);
}

// One row as a compact JSON object, in the form QJsonDocument writes (keys given in its
// sorted order). Rows are many: building a QJsonObject for each costs Qt 5 some
// microseconds, which a megabyte of text turns into seconds.
class RowWriter {
public:
    // The calls return the writer itself, so a row is built as one chain that ends in done. The
    // order of the calls is the order of the keys; nothing here sorts them or notices a key given
    // twice.
    RowWriter &text(const char *key, const QString &value)
    {
        name(key);
        string(value);
        return *this;
    }
    // Numbers are written as whole decimal digits and do not pass through a double, so large
    // values keep their digits.
    RowWriter &number(const char *key, long long value)
    {
        name(key);
        bytes_ += QByteArray::number(value);
        return *this;
    }
    RowWriter &boolean(const char *key, bool value)
    {
        name(key);
        bytes_ += value ? "true" : "false";
        return *this;
    }
    // Used where a key should stay present although the row has no value for it, as with the base
    // of a character that is not a letter.
    RowWriter &null(const char *key)
    {
        name(key);
        bytes_ += "null";
        return *this;
    }
    // An array of texts, or of numbers or booleans already written as JSON.
    RowWriter &texts(const char *key, const QStringList &values)
    {
        name(key);
        bytes_ += '[';
        for (int i = 0; i < values.size(); ++i) {
            // The comma goes before each value but the first, so an empty list gives a bare pair
            // of brackets.
            if (i != 0)
                bytes_ += ',';
            string(values.at(i));
        }
        bytes_ += ']';
        return *this;
    }
    // Puts the bytes in unchecked and unescaped. The caller must hand over one complete JSON
    // value, such as [true,false,false], or the whole row stops being valid JSON.
    RowWriter &raw(const char *key, const QByteArray &json)
    {
        name(key);
        bytes_ += json;
        return *this;
    }
    // Closes the object and moves the bytes out, which spares a copy for every row. The writer is
    // spent afterwards: its opening brace has gone with the bytes, so a new row needs a new
    // writer.
    QByteArray done()
    {
        bytes_ += '}';
        return std::move(bytes_);
    }

private:
    // Keys are copied without escaping, so they must be plain literals with no quotes, backslashes
    // or control characters.
    void name(const char *key)
    {
        // A size of 1 means that only the opening brace is there, so the first key gets no comma
        // and the later ones do.
        bytes_ += bytes_.size() == 1 ? "\"" : ",\"";
        bytes_ += key;
        bytes_ += "\":";
    }
    // A lone surrogate becomes U+FFFD; quotes, backslashes and control characters are
    // escaped as QJsonDocument escapes them, and a byte order mark as \ufeff (see
    // escape_byte_order_marks).
    void string(const QString &value)
    {
        bytes_ += '"';
        const QByteArray utf8 = encode_utf8_lossy(value);
        const char *const bytes = utf8.constData();
        // Taken as an unsigned size so that the look-ahead below compares like with like.
        const auto size = static_cast<std::size_t>(utf8.size());
        for (std::size_t i = 0; i < size; ++i) {
            const char c = bytes[i];
            // Where char is signed, the bytes of a multi-byte character are negative and would
            // pass the test for values under 0x20; the unsigned copy keeps them out of the escape
            // branch.
            const auto u = static_cast<unsigned char>(c);
            // The bound is tested before the two bytes after this one are read, so a text that
            // ends in EF or EF BB stays in range. Stepping by 2 here and by 1 in the loop header
            // passes the whole three-byte mark.
            if (u == 0xEF && i + 2 < size && bytes[i + 1] == '\xBB' && bytes[i + 2] == '\xBF') {
                bytes_ += kEscapedByteOrderMark;
                i += 2;
                continue;
            }
            switch (u) {
            case '"':
                bytes_ += "\\\"";
                break;
            case '\\':
                bytes_ += "\\\\";
                break;
            case '\b':
                bytes_ += "\\b";
                break;
            case '\f':
                bytes_ += "\\f";
                break;
            case '\n':
                bytes_ += "\\n";
                break;
            case '\r':
                bytes_ += "\\r";
                break;
            case '\t':
                bytes_ += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char escape[7];
                    std::snprintf(escape, sizeof escape, "\\u%04x", u);
                    bytes_ += escape;
                } else {
                    // The remaining bytes go out raw, including those of multi-byte characters, so
                    // the document stays UTF-8 and is not reduced to ASCII.
                    bytes_ += c;
                }
            }
        }
        bytes_ += '"';
    }

    // Starts with the opening brace; name relies on this when it tells the first key by the size.
    QByteArray bytes_{"{"};
};

// Writes {"action":...,"method":...,"steps":[ at once, then each row as it comes (in
// chunks, each made by QJsonDocument), then the rest of the object and a newline. The
// rows of a long text are never all held at once.
class JsonDocument {
public:
    // The opening goes to the stream here, before the action has run, so a document once begun
    // must be ended with finish on failure as well. The stream must outlive the document.
    JsonDocument(std::ostream &out, const QString &method, const QString &action,
                 const QString &array = QStringLiteral("steps"))
        : out_(out)
    {
        QJsonObject head{{QStringLiteral("action"), action}, {QStringLiteral("method"), method}};
        QByteArray text =
            escape_byte_order_marks(QJsonDocument(head).toJson(QJsonDocument::Compact));
        // With the brace gone the object stays open for the array:
        // {"action":"encrypt","method":"caesar" is followed by ,"steps":[ and then by the rows.
        // The array name is not escaped and has to be a plain word.
        text.chop(1);  // the closing brace
        text += ",\"" + array.toLatin1() + "\":[";
        out_.write(text.constData(), text.size());
    }

    // One row, a JSON object written by RowWriter.
    void add(const QByteArray &row)
    {
        // The comma belongs in front of a row if one came before it, either still in the chunk or
        // already written out. After a flush the chunk is empty, so without written_ the first row
        // of the next chunk would be joined to the previous one with no comma.
        if (written_ || !chunk_.isEmpty())
            chunk_ += ',';
        chunk_ += row;
        // The size is checked after a whole row has been appended, so a chunk can run past the
        // limit but a row is not split between two writes.
        if (chunk_.size() >= kChunk)
            flush();
    }

    // Ends the rows and writes `rest` (ok or message, and the method's fields), then the
    // result if there is one: written on its own, so that a long result is not copied
    // into a JSON object as well.
    void finish(const QJsonObject &rest, const QString *result = nullptr)
    {
        // The rows still waiting must go out before the closing bracket. This also covers short
        // texts, whose rows may never have filled a chunk.
        flush();
        QByteArray text =
            escape_byte_order_marks(QJsonDocument(rest).toJson(QJsonDocument::Compact));
        // Turns a whole object into the tail of the open one: {"ok":true} becomes ,"ok":true after
        // both braces are dealt with. The object must hold at least one field, since an empty one
        // would leave a comma with nothing behind it; the callers see to that with "ok".
        text[0] = ',';  // the opening brace
        text.chop(1);   // and the closing one
        out_.write("]", 1);
        out_.write(text.constData(), text.size());
        // The result's row brings its own closing brace, which ends the document: {"result":"ABC"}
        // is written as ,"result":"ABC"}. Without a result that brace has to be put separately.
        if (result) {
            QByteArray field = RowWriter().text("result", *result).done();
            field[0] = ',';
            out_.write(field.constData(), field.size());
        } else {
            out_.put('}');
        }
        // The newline ends the document, so several texts give one JSON document per line. The
        // flush puts it out before a caller reports a failure through call.fail.
        out_.put('\n');
        out_.flush();
    }
    // Passes a pointer into the outcome, or null for a failure, so the value is not copied; the
    // outcome only has to live through this call. A failed run therefore has no "result" key at
    // all.
    void finish(const QJsonObject &rest, const actions::Outcome &outcome)
    {
        finish(rest, outcome ? &outcome.value() : nullptr);
    }

private:
    static constexpr int kChunk = 1 << 16;  // bytes of rows written at a time

    // Leaves the stream alone when nothing is waiting, so written_ becomes true only once a row
    // has really gone out.
    void flush()
    {
        if (chunk_.isEmpty())
            return;
        out_.write(chunk_.constData(), chunk_.size());
        written_ = true;
        chunk_.clear();
    }

    // Held by reference and shared with the caller, so nothing else should write to this stream
    // between the constructor and finish, or it would land inside the JSON.
    std::ostream &out_;
    // Rows not yet written, with their commas, but without the array's brackets.
    QByteArray chunk_;
    // True once a chunk of rows has been written; add needs it to place the comma after a flush.
    bool written_ = false;
};

// "ok", and the message of a failure; JsonDocument::finish writes the result.
QJsonObject outcome_fields(const actions::Outcome &outcome)
{
    // A plain QString may be passed too: it converts to an outcome that holds a value, which is
    // how the Morse and binary runs get their "ok".
    if (outcome)
        return {{QStringLiteral("ok"), true}};
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("message"), clean(outcome.error().text)}};
}

// A key present in both takes its value from the second object, so fields merged later win over
// those set before.
void merge(QJsonObject &into, const QJsonObject &from)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        into.insert(it.key(), it.value());
}

// Rows for the text form: the first kShownRows kept, the rest only counted.
template <class Row> void keep_first_rows(steps::Rows<Row> &rows, std::vector<Row> &kept)
{
    // Attaches the sink and returns; the rows arrive while the action runs, so this call must come
    // first and the vector must still exist then. Rows past the limit are dropped, which bounds
    // the memory for a long text.
    rows.stream_to([&kept](const Row &row) {
        if (qsizetype(kept.size()) < kShownRows)
            kept.push_back(row);
    });
}

// Writes what an action gave: the result as without --explain (text form only: the JSON
// holds it), or the message on standard error.
int finish_text(Invocation &call, ExplainFormat format, const actions::Outcome &outcome)
{
    // Nothing goes to the result's place on a failure; the status that call.fail gives back is
    // passed up and ends the caller's loop.
    if (!outcome)
        return call.fail(outcome.error().text);
    if (format == ExplainFormat::Text)
        call.write_result(outcome.value());
    return kSuccess;
}

void write_text(Invocation &call, const QString &text)
{
    // The flush gets the explanation out before whatever follows it, be it the result or a message
    // on the other stream.
    write_utf8(call.out, text);
    call.out.flush();
}

// Readers must expect either type. 65537 comes out as a number, while a value above 2^53 stays a
// string, because a double cannot hold every whole number beyond that. Text that does not parse,
// or that overflows 64 bits, stays a string as well.
QJsonValue json_number_or_text(const QString &decimal)
{
    bool ok = false;
    const qulonglong value = decimal.toULongLong(&ok);
    if (ok && value <= (1ULL << 53))
        return QJsonValue(static_cast<double>(value));
    return QJsonValue(decimal);
}

// ---- Rotor machine -----------------------------------------------------------------------

QJsonArray json_list(const QStringList &list)
{
    // Keeps the order of the list, and an empty list becomes an empty array.
    return QJsonArray::fromStringList(list);
}

// The tests for a letter are split in two so that the keys come out sorted, with the shared ones
// in between. A character that is not a letter keeps "path" as an empty array but has no
// "count_before", "stepped", "steps_before" or "wiring_first".
QByteArray enigma_row_json(const steps::EnigmaRow &row)
{
    RowWriter json;
    const bool letter = row.kind == steps::EnigmaKind::Letter;
    // Generic because path and wiring_first are separate containers of characters; each character
    // becomes a string of its own in the array.
    auto letters = [](const auto &chars) {
        QStringList list;
        for (QChar c : chars)
            list.append(QString(c));
        return list;
    };
    auto numbers = [](const std::array<int, 3> &values) {
        return "[" + QByteArray::number(values[0]) + "," + QByteArray::number(values[1]) + "," +
               QByteArray::number(values[2]) + "]";
    };
    if (letter)
        json.number("count_before", static_cast<long long>(row.count_before));
    json.text("input", QString(row.input)).text("kind", steps::words(row.kind).json);
    json.text("output", QString(row.output));
    json.texts("path", letter ? letters(row.path) : QStringList());
    json.number("position", row.position);
    if (letter) {
        QByteArray stepped = "[";
        // The separator is made a QByteArray first, since two plain C strings cannot be joined
        // with a plus sign. A step of the first rotor alone gives [true,false,false].
        for (std::size_t r = 0; r < 3; ++r)
            stepped += QByteArray(r == 0 ? "" : ",") + (row.stepped[r] ? "true" : "false");
        json.raw("stepped", stepped + "]");
        json.raw("steps_before", numbers(row.steps_before));
        json.texts("wiring_first", letters(row.wiring_first));
    }
    return json.done();
}

QString enigma_setup_text(const steps::EnigmaSetup &setup)
{
    // An empty list would leave a hole in the sentence, so it is shown as the word none.
    auto or_none = [](const QStringList &list) {
        return list.isEmpty() ? QStringLiteral("none") : list.join(QLatin1Char(' '));
    };
    // Describes the machine as the action recorded it ahead of the text, so the setup must have
    // been filled by the run before this is called.
    QString text =
        QStringLiteral("Rotor machine: rotors %1 (rotor 1 first), reflector %2, plugs %3\n")
            .arg(setup.rotors.join(QLatin1Char(' ')),
                 setup.reflector.isEmpty() ? QStringLiteral("not set") : setup.reflector,
                 or_none(setup.plugs));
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

QString enigma_rows_text(const std::vector<steps::EnigmaRow> &rows, qsizetype total)
{
    // Fifteen widths for sixteen headings, as the last column runs free. Five cells come before
    // the path and two after it, which leaves nine headings for the path: plug, three rotors,
    // reflector, three rotors back, plug. A change to the path's length needs a change here too.
    const Table table({3, 4, 6, 9, 8, 5, 3, 3, 3, 5, 3, 3, 3, 5, 4});
    QString text = table.row({QStringLiteral("#"), QStringLiteral("in"), QStringLiteral("count"),
                              QStringLiteral("steps"), QStringLiteral("wirings"),
                              QStringLiteral("plug"), QStringLiteral("R1"), QStringLiteral("R2"),
                              QStringLiteral("R3"), QStringLiteral("refl"), QStringLiteral("R3"),
                              QStringLiteral("R2"), QStringLiteral("R1"), QStringLiteral("plug"),
                              QStringLiteral("out"), QStringLiteral("stepped")});
    for (const steps::EnigmaRow &row : rows) {
        const QString position = QString::number(row.position);
        // This row has three cells, so its note counts as the last one and is written unpadded
        // across the remaining columns.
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
        for (QChar c : row.path)
            cells.append(QString(c));
        cells.append(QString(row.output));
        QStringList stepped;
        // Rotors are numbered from 1 for the reader while the array counts from 0. If the first
        // and second stepped, the cell reads "1 2"; if none did, it is empty and the padding
        // before it is trimmed.
        for (int r = 0; r < 3; ++r)
            if (row.stepped[std::size_t(r)])
                stepped.append(QString::number(r + 1));
        cells.append(stepped.join(QLatin1Char(' ')));
        text += table.row(cells);
    }
    // The vector holds at most the first rows, so the total comes in separately to tell how many
    // are missing.
    return text + more_rows(total, QStringLiteral("characters"));
}

// ---- Caesar ------------------------------------------------------------------------------

QByteArray caesar_row_json(const steps::CaesarRow &row)
{
    RowWriter json;
    // A stretch of characters that are not letters is one row: input and output are the same run,
    // "length" tells its size, and "base" is null. Such a row has no "moved" or "offset", so a
    // reader should look at "class" or "base" first.
    if (row.kind == steps::CaesarClass::NotLetter)
        return json.null("base")
            .text("class", steps::words(row.kind).json)
            .text("input", row.run)
            .number("length", row.run_length)
            .text("output", row.run)
            .number("position", row.position)
            .done();
    // The arithmetic of one letter: offset is its distance from base, and moved that distance
    // after the shift. For C with base 65 and a shift of 3 forward, offset is 2, moved is 5, and
    // the output is F.
    return json.number("base", row.base)
        .text("class", steps::words(row.kind).json)
        .text("input", character(row.input))
        .number("moved", row.moved)
        .number("offset", row.offset)
        .text("output", character(row.output))
        .number("position", row.position)
        .done();
}

// Takes the empty key and the unreadable one first, because sign, digits, remainder and shift mean
// something only for a key that was read.
QString caesar_key_text(const steps::CaesarSteps &steps)
{
    const steps::CaesarKeyReading &key = steps.key;
    if (key.empty)
        return QStringLiteral("Key: empty\n");
    if (!key.read)
        return QStringLiteral("Key %1: not a whole number\n").arg(quoted_cell(key.shown, 48));
    QString text = QStringLiteral("Key %1: a whole number, %2, %3 digit%4; its remainder mod 26 "
                                  "is %5\n")
                       .arg(quoted_cell(key.shown, 48), steps::key_sign_phrase(key.negative))
                       .arg(key.digits)
                       .arg(key.digits == 1 ? QString() : QStringLiteral("s"))
                       .arg(key.remainder);
    // The shift is printed as a number of places and its direction as a word, so the two have to
    // be read together; a shift of 1 drops the plural s.
    const bool encrypt = steps.direction == steps::CaesarDirectionStep::Encrypt;
    text += QStringLiteral("Letters move %1 place%2 %3: upper-case along A to Z (base 65), the "
                           "others along a to z (base 97).\n")
                .arg(steps.shift)
                .arg(steps.shift == 1 ? QString() : QStringLiteral("s"))
                .arg(encrypt ? QStringLiteral("forward") : QStringLiteral("back"));
    return text;
}

QString caesar_rows_text(const steps::CaesarSteps &steps, const std::vector<steps::CaesarRow> &rows)
{
    // The sign in the heading and in the rows follows the direction, so that the printed formula
    // is the one for this run: plus for encryption, minus for decryption.
    const QChar sign = steps.direction == steps::CaesarDirectionStep::Encrypt ? QLatin1Char('+')
                                                                              : QLatin1Char('-');
    // Six widths for seven headings. The row for a run of other characters has six cells, so its
    // closing note takes the formula's column and needs no result.
    const Table table({4, 10, 8, 24, 5, 30});
    QString text = table.row({QStringLiteral("#"), QStringLiteral("char"), QStringLiteral("code"),
                              QStringLiteral("class"), QStringLiteral("base"),
                              QStringLiteral("(c - base %1 %2) mod 26").arg(sign).arg(steps.shift),
                              QStringLiteral("result")});
    for (const steps::CaesarRow &row : rows) {
        if (row.kind == steps::CaesarClass::NotLetter) {
            // The run is cut at 8 so that with its quotes an uncut one fits the column of 10. A
            // single character leaves the code column empty, and a longer run tells its length
            // there.
            text += table.row(
                {QString::number(row.position), quoted_cell(row.run, 8),
                 row.run_length == 1 ? QString() : QStringLiteral("%1 chars").arg(row.run_length),
                 steps::words(row.kind).phrase, QString(), QStringLiteral("passes unchanged")});
            continue;
        }
        text += table.row({QString::number(row.position), character(row.input),
                           code_point_name(row.input), steps::words(row.kind).phrase,
                           QString::number(row.base),
                           QStringLiteral("(%1 %2 %3) mod 26 = %4")
                               .arg(row.offset)
                               .arg(sign)
                               .arg(steps.shift)
                               .arg(row.moved),
                           character(row.output)});
    }
    // The total counts rows, not characters, because a whole run of characters that are not
    // letters is one row.
    return text + more_rows(steps.rows.count(), QStringLiteral("rows"));
}

// ---- Morse -------------------------------------------------------------------------------

QString morse_timing_text(const steps::MorseSteps &steps)
{
    // The unit lengths come from the shared constants, so the text cannot drift from the values
    // that the JSON form gives.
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

QJsonObject morse_timing_json(const steps::MorseSteps &steps)
{
    // The counts are stored as doubles, which hold whole numbers exactly up to 2^53. The keys must
    // not clash with "ok", since these fields are merged over the outcome's.
    return {{QStringLiteral("total_units"), double(steps.total_units)},
            {QStringLiteral("codes"), double(steps.codes)},
            {QStringLiteral("timing"),
             QJsonObject{{QStringLiteral("dot"), steps::kMorseDot},
                         {QStringLiteral("dash"), steps::kMorseDash},
                         {QStringLiteral("gap_in_code"), steps::kMorseGapInCode},
                         {QStringLiteral("gap_between_codes"), steps::kMorseGapBetweenCodes},
                         {QStringLiteral("gap_between_words"), steps::kMorseGapBetweenWords}}}};
}

// ---- Binary ------------------------------------------------------------------------------

// ---- AES ---------------------------------------------------------------------------------

QByteArray aes_block_json(const steps::AesBlockRow &row, bool encrypt)
{
    // On decryption one value appears under two keys. In CBC the block cipher's output D_K(C_i)
    // equals P_i XOR C_(i-1), so "decrypted" and "xored" are the same bytes; on encryption "xored"
    // is what goes into the cipher.
    RowWriter json;
    json.text("cipher", hex(row.cipher));
    if (!encrypt)
        json.text("decrypted", hex(row.xored));
    return json.number("index", row.index)
        .text("plain", hex(row.plain))
        .text("xored", hex(row.xored))
        .done();
}

QString aes_blocks_text(const std::vector<steps::AesBlockRow> &rows, qsizetype total, bool encrypt)
{
    QString text;
    for (const steps::AesBlockRow &row : rows) {
        // The head and the pad are both 12 wide and the labels 17, so the hex of the three lines
        // stands in one column and can be compared by eye.
        const QString head = QStringLiteral("  block %1").arg(row.index).leftJustified(12);
        const QString pad(12, QLatin1Char(' '));
        // The lines follow the order of the computation. Encryption combines first: a plain byte
        // 41 and a previous cipher byte 0f give 4e, which is then enciphered. Decryption goes
        // back: the cipher's output 4e and the same 0f give 41.
        if (encrypt) {
            text += head + QStringLiteral("P_i              ") + hex(row.plain) + QLatin1Char('\n');
            text += pad + QStringLiteral("P_i XOR C_(i-1)  ") + hex(row.xored) + QLatin1Char('\n');
            text += pad + QStringLiteral("C_i = E_K(that)  ") + hex(row.cipher) + QLatin1Char('\n');
        } else {
            text +=
                head + QStringLiteral("C_i              ") + hex(row.cipher) + QLatin1Char('\n');
            text += pad + QStringLiteral("D_K(C_i)         ") + hex(row.xored) + QLatin1Char('\n');
            text += pad + QStringLiteral("XOR C_(i-1): P_i ") + hex(row.plain) + QLatin1Char('\n');
        }
    }
    return text + more_rows(total, QStringLiteral("blocks"));
}

QString aes_key_text(const steps::AesSteps &steps)
{
    // With no key bytes, no key size and no refusal there is nothing to tell, so the section is
    // left out instead of showing a key of 0 bytes.
    if (steps.key_bytes.isEmpty() && steps.aes_bits == 0 && steps.key_refusal.isEmpty())
        return QString();
    QString text = QStringLiteral("Key text's UTF-8 bytes (%1): %2\n")
                       .arg(steps.key_bytes.size())
                       .arg(hex_line(steps.key_bytes));
    // A key size of 0 stands for a key that was not accepted, and the refusal takes the place of
    // the size. A key of 32 bytes, the longest AES takes, still fits hex_line uncut.
    text += steps.aes_bits != 0 ? QStringLiteral("%1 bytes select AES-%2.\n")
                                      .arg(steps.key_bytes.size())
                                      .arg(steps.aes_bits)
                                : QStringLiteral("Refused: %1.\n").arg(steps.key_refusal);
    if (!steps.iv.isEmpty())
        text += QStringLiteral("IV (%1 bytes): %2\n").arg(steps.iv.size()).arg(hex_line(steps.iv));
    return text;
}

// An unaccepted key gives "aes_bits" as null, not 0, and a missing IV gives an empty string; both
// keys stay present. "key_refusal" appears only when there is one.
QJsonObject aes_key_json(const steps::AesSteps &steps)
{
    QJsonObject json{{QStringLiteral("key_bytes"), hex(steps.key_bytes)},
                     {QStringLiteral("key_length"), steps.key_bytes.size()},
                     {QStringLiteral("iv"), hex(steps.iv)}};
    json.insert(QStringLiteral("aes_bits"),
                steps.aes_bits != 0 ? QJsonValue(steps.aes_bits) : QJsonValue(QJsonValue::Null));
    if (!steps.key_refusal.isEmpty())
        json.insert(QStringLiteral("key_refusal"), steps.key_refusal);
    return json;
}

// ---- RSA ---------------------------------------------------------------------------------

QJsonObject rsa_json(const steps::RsaSteps &steps)
{
    // These fields are written whether or not the key could be read, so a reader should take a
    // modulus of 0 bits as no key. The exponent goes through json_number_or_text and may be a
    // string.
    QJsonObject json{
        {QStringLiteral("modulus_bits"), steps.key.modulus_bits},
        {QStringLiteral("public_exponent"), json_number_or_text(steps.key.public_exponent)},
        {QStringLiteral("max_message_bytes"), steps.max_message_bytes},
        {QStringLiteral("oaep"), QJsonObject{{QStringLiteral("hash"), steps.oaep.hash},
                                             {QStringLiteral("mgf1_hash"), steps.oaep.mgf1_hash},
                                             {QStringLiteral("label"), steps.oaep.label}}}};
    // Generating a key handles no message, so the two sizes are left out there and not given as 0.
    if (steps.action != steps::RsaSteps::Action::Keygen) {
        json.insert(QStringLiteral("message_bytes"), steps.message_bytes);
        json.insert(QStringLiteral("ciphertext_bytes"), steps.ciphertext_bytes);
    }
    if (!steps.refused_by.isEmpty())
        json.insert(QStringLiteral("refused_by"), steps.refused_by);
    return json;
}

QString rsa_text(const steps::RsaSteps &steps)
{
    QString text;
    // A modulus of 0 bits means that no key was read; key, padding and limit would then be empty
    // claims and are skipped.
    if (steps.key.modulus_bits != 0) {
        text += QStringLiteral("Key: a %1-bit modulus (k = %2 bytes), public exponent %3\n")
                    .arg(steps.key.modulus_bits)
                    .arg(steps.key.modulus_bytes)
                    .arg(steps.key.public_exponent);
        if (steps.action == steps::RsaSteps::Action::Keygen)
            text += QStringLiteral("Primes: %1 and %2 bits (they stay in the private key file)\n")
                        .arg(steps.key.prime1_bits)
                        .arg(steps.key.prime2_bits);
        text += QStringLiteral("Padding: OAEP with %1, MGF1-%2 and an empty label\n")
                    .arg(steps.oaep.hash, steps.oaep.mgf1_hash);
        // Shows the OAEP limit with its numbers. A 2048-bit key has k = 256, and a 32-byte hash
        // takes 2 * 32 = 64, so the line reads 256 - 64 - 2 = 190. The final number is taken from
        // the steps, not computed here.
        text += QStringLiteral("Limit: k - 2*hLen - 2 = %1 - %2 - 2 = %3 bytes of message\n")
                    .arg(steps.key.modulus_bytes)
                    .arg(2 * steps.oaep.hash_bytes)
                    .arg(steps.max_message_bytes);
    }
    // For encryption the size is known before the limit is applied, so the line is shown for a
    // refused message too and tells on which side of the limit it falls. A message of exactly the
    // limit is within it.
    if (steps.action == steps::RsaSteps::Action::Encrypt && steps.message_bytes != 0)
        text += QStringLiteral("Message: %1 UTF-8 bytes%2\n")
                    .arg(steps.message_bytes)
                    .arg(steps.message_bytes <= steps.max_message_bytes
                             ? QStringLiteral(", within the limit")
                             : QStringLiteral(", over the limit"));
    if (steps.ciphertext_bytes != 0)
        text += QStringLiteral("Ciphertext: %1 bytes\n").arg(steps.ciphertext_bytes);
    // On decryption the size means something only after success, hence the test for a refusal. An
    // empty message is reported here as 0 bytes, whereas the encryption line above is skipped for
    // 0.
    if (steps.action == steps::RsaSteps::Action::Decrypt && steps.refused_by.isEmpty() &&
        steps.key.modulus_bits != 0)
        text += QStringLiteral("Message: %1 UTF-8 bytes\n").arg(steps.message_bytes);
    if (!steps.refused_by.isEmpty())
        text += QStringLiteral("Refused by: %1\n").arg(steps.refused_by);
    return text;
}

}  // namespace

std::optional<ExplainFormat> explain_format(const Invocation &call)
{
    // No value means that the option was not given and the caller should run as usual. Of the
    // values, exactly "json" selects JSON, with case counting; other ones give the text form.
    if (!call.has(kExplain))
        return std::nullopt;
    return call.value(kExplain) == QLatin1String("json") ? ExplainFormat::Json
                                                         : ExplainFormat::Text;
}

int explain_failure(Invocation &call, ExplainFormat format, const QString &method,
                    const QString &action, const QString &message)
{
    // A failure before any step still gives a JSON reader a full document, with an empty "steps"
    // array, the message and "ok" as false. The same message then goes through call.fail, whose
    // status is returned.
    if (format == ExplainFormat::Json) {
        JsonDocument json(call.out, method, action);
        json.finish({{QStringLiteral("ok"), false}, {QStringLiteral("message"), clean(message)}});
    }
    return call.fail(message);
}

int explain_enigma(Invocation &call, ExplainFormat format, EnigmaEncryptMenu &machine,
                   QStringList texts)
{
    // One machine serves the whole list, so what it counted and stepped in one text is the
    // starting point of the next. The texts must therefore run in order, and the setup is recorded
    // afresh for each.
    for (QString &text : texts) {
        steps::EnigmaSteps steps;
        if (format == ExplainFormat::Json) {
            JsonDocument json(call.out, QStringLiteral("enigma"), QStringLiteral("encrypt"));
            // The sink is attached before the action starts, and it holds a reference to the
            // document, so the document must stay alive until the action returns.
            steps.rows.stream_to(
                [&json](const steps::EnigmaRow &row) { json.add(enigma_row_json(row)); });
            // The exchange empties the list's own copy and hands the text over, so a long input is
            // not held by the list for the rest of the run.
            const actions::Outcome outcome =
                actions::encipher_enigma_text(machine, std::exchange(text, QString()), &steps);
            QJsonObject rest = outcome_fields(outcome);
            // Read after the run, because the action fills the setup. It describes the machine
            // before this text, as "count_before" and "steps_before" say.
            const steps::EnigmaSetup &setup = steps.setup;
            rest.insert(
                QStringLiteral("settings"),
                QJsonObject{{QStringLiteral("rotors"), json_list(setup.rotors)},
                            {QStringLiteral("reflector"), setup.reflector},
                            {QStringLiteral("offsets"), json_list(setup.offsets)},
                            {QStringLiteral("plugs"), json_list(setup.plugs)},
                            {QStringLiteral("offsets_move_rotors"), setup.offsets_move_rotors},
                            {QStringLiteral("count_before"), double(setup.count_before)},
                            {QStringLiteral("steps_before"),
                             QJsonArray{setup.steps_before[0], setup.steps_before[1],
                                        setup.steps_before[2]}}});
            // Present only when a particular character was refused. Other failures have just "ok"
            // and "message", so a reader cannot count on this key whenever "ok" is false.
            if (steps.failure)
                rest.insert(
                    QStringLiteral("failure"),
                    QJsonObject{
                        {QStringLiteral("position"), double(steps.failure->position)},
                        {QStringLiteral("character"), character(steps.failure->character)},
                        {QStringLiteral("reason"), steps::words(steps.failure->reason).json},
                        {QStringLiteral("stepped"), false}});
            // The document is completed before the failure is reported, so even a refused text
            // leaves valid JSON on the output.
            json.finish(rest, outcome);
            if (!outcome)
                return call.fail(outcome.error().text);
            continue;
        }
        std::vector<steps::EnigmaRow> rows;
        keep_first_rows(steps.rows, rows);
        const actions::Outcome outcome =
            actions::encipher_enigma_text(machine, std::exchange(text, QString()), &steps);
        QString shown = enigma_setup_text(steps.setup);
        // A refused text shows where and why it was refused in place of the rows, which are
        // dropped.
        if (steps.failure)
            shown += QStringLiteral("Refused at character %1, %2 (%3): %4. Nothing stepped.\n")
                         .arg(steps.failure->position)
                         .arg(quoted_cell(character(steps.failure->character)),
                              code_point_name(steps.failure->character),
                              steps::words(steps.failure->reason).phrase);
        else
            shown += enigma_rows_text(rows, steps.rows.count());
        write_text(call, shown);
        // On success the plain result follows the explanation. On failure the status ends the
        // function, and the texts after this one are not run.
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

int explain_caesar(Invocation &call, ExplainFormat format, CaesarDirection direction,
                   const QString &key_text, QStringList texts)
{
    const QString action = direction == CaesarDirection::Encrypt ? QStringLiteral("encrypt")
                                                                 : QStringLiteral("decrypt");
    // The same key goes to the action for each text, so a bad key is reported with the first one
    // and stops the run there.
    for (QString &text : texts) {
        steps::CaesarSteps steps;
        QString input = std::exchange(text, QString());
        if (format == ExplainFormat::Json) {
            JsonDocument json(call.out, QStringLiteral("caesar"), action);
            steps.rows.stream_to(
                [&json](const steps::CaesarRow &row) { json.add(caesar_row_json(row)); });
            const actions::Outcome outcome =
                actions::caesar_text(direction, input, key_text, &steps);
            input = QString();  // a long text is let go before its result is written
            QJsonObject rest = outcome_fields(outcome);
            // The key's reading is included on failure too, since it is often the reason for it;
            // clean is needed because the text comes from the user and may hold a lone surrogate.
            rest.insert(QStringLiteral("key"),
                        QJsonObject{{QStringLiteral("text"), clean(steps.key.shown)},
                                    {QStringLiteral("read"), steps.key.read},
                                    {QStringLiteral("negative"), steps.key.negative},
                                    {QStringLiteral("digits"), double(steps.key.digits)},
                                    {QStringLiteral("remainder"), steps.key.remainder}});
            // Without a readable key there is no shift, and leaving the field out keeps a reader
            // from taking a default for one.
            if (steps.key.read)
                rest.insert(QStringLiteral("shift"), steps.shift);
            json.finish(rest, outcome);
            if (!outcome)
                return call.fail(outcome.error().text);
            continue;
        }
        std::vector<steps::CaesarRow> rows;
        keep_first_rows(steps.rows, rows);
        const actions::Outcome outcome = actions::caesar_text(direction, input, key_text, &steps);
        QString shown = caesar_key_text(steps);
        // After a failure the key text alone is shown, as it tells what was wrong with the key.
        if (outcome)
            shown += caesar_rows_text(steps, rows);
        write_text(call, shown);
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

int explain_morse(Invocation &call, ExplainFormat format, bool encode, QStringList texts)
{
    const QString action = encode ? QStringLiteral("encode") : QStringLiteral("decode");
    for (QString &text : texts) {
        steps::MorseSteps steps;
        const QString input = std::exchange(text, QString());
        // Wrapped so that the run can be put off until the sinks are attached, and so that both
        // formats choose the direction in one place.
        const auto run = [&] {
            return encode ? actions::encode_morse_text(input, &steps)
                          : actions::decode_morse_text(input, &steps);
        };
        if (format == ExplainFormat::Json) {
            JsonDocument json(call.out, QStringLiteral("morse"), action);
            // Sinks go on both row streams, so this part does not depend on the direction; the
            // rows come from whichever action is run.
            steps.encoded.stream_to([&json](const steps::MorseEncodeRow &row) {
                json.add(RowWriter()
                             .text("input", character(row.input))
                             .text("kind", steps::words(row.kind).json)
                             .text("output", row.output)
                             .number("position", row.position)
                             .number("units", row.units)
                             .done());
            });
            steps.decoded.stream_to([&json](const steps::MorseDecodeRow &row) {
                json.add(RowWriter()
                             .text("input", row.piece)
                             .text("kind", steps::words(row.kind).json)
                             .text("output", row.output)
                             .number("position", row.position)
                             .boolean("token_end", row.token_end)
                             .number("units", row.units)
                             .done());
            });
            const QString result = run();
            // These actions return a plain string and have no failure to report, so "ok" is true
            // and the function ends in success.
            QJsonObject rest = outcome_fields(result);
            merge(rest, morse_timing_json(steps));
            json.finish(rest, &result);
            continue;
        }
        std::vector<steps::MorseEncodeRow> encoded;
        std::vector<steps::MorseDecodeRow> decoded;
        keep_first_rows(steps.encoded, encoded);
        keep_first_rows(steps.decoded, decoded);
        const QString result = run();
        QString shown;
        if (encode) {
            const Table table({4, 6, 8, 8, 5});
            shown += table.row({QStringLiteral("#"), QStringLiteral("char"), QStringLiteral("code"),
                                QStringLiteral("gives"), QStringLiteral("units"),
                                QStringLiteral("note")});
            for (const steps::MorseEncodeRow &row : encoded)
                shown += table.row(
                    {QString::number(row.position), quoted_cell(character(row.input)),
                     code_point_name(row.input), quoted_cell(row.output),
                     row.units == 0 ? QString() : QString::number(row.units),
                     row.kind == steps::MorseEncodeKind::Code ? QString()
                                                              : steps::words(row.kind).phrase});
            shown += more_rows(steps.encoded.count(), QStringLiteral("characters"));
        } else {
            const Table table({4, 20, 6, 5});
            shown +=
                table.row({QStringLiteral("#"), QStringLiteral("piece"), QStringLiteral("gives"),
                           QStringLiteral("units"), QStringLiteral("note")});
            for (const steps::MorseDecodeRow &row : decoded) {
                // An ordinary code needs no remark, so the note is left for the special kinds.
                QString note = row.kind == steps::MorseDecodeKind::Code
                                   ? QString()
                                   : steps::words(row.kind).phrase;
                // A piece that does not end its token was split off by the separator "[-]". The
                // remark is joined with a semicolon only if there is a phrase before it, so that
                // the note does not begin with one.
                if (!row.token_end)
                    note += (note.isEmpty() ? QString() : QStringLiteral("; ")) +
                            QStringLiteral("cut by \"[-]\"");
                shown += table.row({QString::number(row.position), quoted_cell(row.piece, 16),
                                    quoted_cell(row.output),
                                    row.units == 0 ? QString() : QString::number(row.units), note});
            }
            shown += more_rows(steps.decoded.count(), QStringLiteral("pieces"));
            shown += QStringLiteral("Each piece ends at a space or \"[-]\"; each space-separated "
                                    "token adds a space after its pieces.\n");
        }
        // The totals come from the steps and cover the whole message, also when the table above
        // was cut short.
        shown += morse_timing_text(steps);
        write_text(call, shown);
        call.write_result(result);
    }
    return kSuccess;
}

int explain_binary(Invocation &call, ExplainFormat format, bool encode, QStringList texts)
{
    const QString action = encode ? QStringLiteral("encode") : QStringLiteral("decode");
    for (QString &text : texts) {
        steps::BinarySteps steps;
        const QString input = std::exchange(text, QString());
        // Captures by reference, so input and steps must be in place before the call, and the
        // sinks must be set by then or the rows would be missed.
        const auto run = [&] {
            return encode ? actions::encode_binary_text(input, &steps)
                          : actions::decode_binary_text(input, &steps);
        };
        if (format == ExplainFormat::Json) {
            JsonDocument json(call.out, QStringLiteral("binary"), action);
            steps.encoded.stream_to([&json](const steps::BinaryEncodeRow &row) {
                json.add(RowWriter()
                             .number("code_point", row.code_point)
                             .text("input", character(row.code_point))
                             .text("output", row.output)
                             .number("position", row.position)
                             .done());
            });
            steps.decoded.stream_to([&json](const steps::BinaryDecodeRow &row) {
                const bool group = row.kind == steps::BinaryDecodeKind::Group;
                RowWriter json_row;
                // "code_point" sorts before the other keys and "reason" after them, so the two
                // tests stand at either end. A row has one or the other: a decoded group has its
                // value, and a skipped or rejected stretch its reason.
                if (group)
                    json_row.number("code_point", row.value);
                json_row.text("input", row.input)
                    .text("kind", steps::words(row.kind).json)
                    .text("output", row.output)
                    .number("position", row.position);
                if (!group)
                    json_row.text("reason", steps::words(row.reason).json);
                json.add(json_row.done());
            });
            const QString result = run();
            json.finish(outcome_fields(result), &result);
            continue;
        }
        std::vector<steps::BinaryEncodeRow> encoded;
        std::vector<steps::BinaryDecodeRow> decoded;
        keep_first_rows(steps.encoded, encoded);
        keep_first_rows(steps.decoded, decoded);
        const QString result = run();
        QString shown;
        if (encode) {
            const Table table({4, 6, 8, 8});
            shown += table.row({QStringLiteral("#"), QStringLiteral("char"), QStringLiteral("code"),
                                QStringLiteral("decimal"), QStringLiteral("gives")});
            // A space is explained in words, since its bare output would be invisible at the end
            // of a line.
            for (const steps::BinaryEncodeRow &row : encoded)
                shown += table.row(
                    {QString::number(row.position), quoted_cell(character(row.code_point)),
                     code_point_name(row.code_point), QString::number(row.code_point),
                     row.code_point == U' ' ? QStringLiteral("\" \" (a space stays bare)")
                                            : row.output});
            shown += more_rows(steps.encoded.count(), QStringLiteral("characters"));
        } else {
            const Table table({8, 28, 8, 8});
            shown +=
                table.row({QStringLiteral("at"), QStringLiteral("text"), QStringLiteral("value"),
                           QStringLiteral("gives"), QStringLiteral("note")});
            for (const steps::BinaryDecodeRow &row : decoded) {
                // Value and gives are blank for a stretch that is not a group; its note joins the
                // kind and the reason instead.
                const bool group = row.kind == steps::BinaryDecodeKind::Group;
                shown += table.row({QString::number(row.position), quoted_cell(row.input),
                                    group ? code_point_name(row.value) : QString(),
                                    group ? quoted_cell(row.output) : QString(),
                                    group ? QString()
                                          : steps::words(row.kind).phrase + QStringLiteral(": ") +
                                                steps::words(row.reason).phrase});
            }
            shown += more_rows(steps.decoded.count(), QStringLiteral("groups and stretches"));
        }
        write_text(call, shown);
        call.write_result(result);
    }
    return kSuccess;
}

int explain_aes(Invocation &call, ExplainFormat format, bool encrypt, const QString &key_text,
                const QString &iv_text, QStringList texts)
{
    const QString action = encrypt ? QStringLiteral("encrypt") : QStringLiteral("decrypt");
    // Key and IV are given anew to each run and the steps object is fresh, so the texts are
    // independent: chaining starts again from the IV for each of them.
    for (QString &text : texts) {
        steps::AesSteps steps;
        const QString input = std::exchange(text, QString());
        const auto run = [&] {
            return encrypt ? actions::encrypt_aes_text(input, key_text, iv_text, &steps)
                           : actions::decrypt_aes_text(input, key_text, iv_text, &steps);
        };
        if (format == ExplainFormat::Json) {
            // The rows here are cipher blocks, and the array is named so. The direction is
            // captured by value because aes_block_json adds a key on decryption.
            JsonDocument json(call.out, QStringLiteral("aes"), action, QStringLiteral("blocks"));
            steps.blocks.stream_to([&json, encrypt](const steps::AesBlockRow &row) {
                json.add(aes_block_json(row, encrypt));
            });
            const actions::Outcome outcome = run();
            QJsonObject rest = outcome_fields(outcome);
            merge(rest, aes_key_json(steps));
            // The bytes are given as hex because they need not be readable text, above all when a
            // wrong key was used.
            rest.insert(QStringLiteral("plaintext"), hex(steps.plaintext));
            rest.insert(QStringLiteral("padding"), steps.padding);
            // The reading of the Base64 input and the check of the padding exist only on
            // decryption. The check is left out if the run did not get that far.
            if (!encrypt) {
                rest.insert(QStringLiteral("base64"),
                            QJsonObject{{QStringLiteral("kept"), double(steps.base64.kept)},
                                        {QStringLiteral("padding"), double(steps.base64.padding)},
                                        {QStringLiteral("skipped"), double(steps.base64.skipped)},
                                        {QStringLiteral("ignored"), double(steps.base64.ignored)}});
                if (steps.padding_check)
                    rest.insert(
                        QStringLiteral("padding_check"),
                        QJsonObject{{QStringLiteral("last_byte"), steps.padding_check->last_byte},
                                    {QStringLiteral("checked"), steps.padding_check->checked},
                                    {QStringLiteral("ok"), steps.padding_check->ok}});
            }
            if (!steps.refused_by.isEmpty())
                rest.insert(QStringLiteral("refused_by"), steps.refused_by);
            json.finish(rest, outcome);
            if (!outcome)
                return call.fail(outcome.error().text);
            continue;
        }
        std::vector<steps::AesBlockRow> blocks;
        keep_first_rows(steps.blocks, blocks);
        const actions::Outcome outcome = run();
        QString shown = aes_key_text(steps);
        if (encrypt) {
            // PKCS#7 adds at least one byte, so even an empty text makes a block. A count of 0
            // thus means that nothing was encrypted, and the key section and the refusal tell the
            // rest.
            if (steps.blocks.count() > 0) {
                shown += QStringLiteral("Plaintext's UTF-8 bytes (%1): %2\n")
                             .arg(steps.plaintext.size())
                             .arg(hex_line(steps.plaintext));
                // The first placeholder stands twice, since with PKCS#7 the number of added bytes
                // is also their value. A text of 20 bytes gets 12 bytes of value 12 and makes 2
                // blocks; one of 16 bytes gets 16 more and makes 2 as well.
                shown +=
                    QStringLiteral("PKCS#7 padding: %1 byte%2 of value %1 make %3 blocks of 16\n")
                        .arg(steps.padding)
                        .arg(steps.padding == 1 ? QString() : QStringLiteral("s"))
                        .arg(steps.blocks.count());
                shown += QStringLiteral(
                    "CBC with C_0 = IV; each block's AES by OpenSSL on that block alone:\n");
                shown += aes_blocks_text(blocks, steps.blocks.count(), true);
                // The two sizes differ because Base64 writes four characters for three bytes: 32
                // bytes of ciphertext take 44 characters with the final padding.
                shown += QStringLiteral("Base64 of the %1 ciphertext bytes: %2 characters\n")
                             .arg(steps.ciphertext.size())
                             .arg(steps.base64_text.size());
            }
        } else if (steps.aes_bits != 0 && !steps.iv.isEmpty()) {
            // Shown once the key and the IV were accepted, and before any block, because
            // characters skipped here explain a ciphertext of unexpected length.
            shown += QStringLiteral("Base64 reading: %1 data characters and %2 = kept, %3 other "
                                    "characters skipped, %4 ignored after the end\n")
                         .arg(steps.base64.kept)
                         .arg(steps.base64.padding)
                         .arg(steps.base64.skipped)
                         .arg(steps.base64.ignored);
            // An input with no usable data has neither bytes nor blocks; the Base64 line above
            // then stands alone.
            if (!steps.ciphertext.isEmpty() || steps.blocks.count() > 0) {
                shown += QStringLiteral("Ciphertext: %1 bytes\n").arg(steps.ciphertext.size());
                shown += aes_blocks_text(blocks, steps.blocks.count(), false);
            }
            // The last byte says how long the padding claims to be, and the check covers that many
            // bytes. A last byte of 4 calls for four bytes of value 4 at the end.
            if (steps.padding_check) {
                const steps::PaddingCheck &check = *steps.padding_check;
                shown += QStringLiteral("Padding check: last byte %1; %2 byte%3 checked; %4\n")
                             .arg(check.last_byte)
                             .arg(check.checked)
                             .arg(check.checked == 1 ? QString() : QStringLiteral("s"))
                             .arg(check.ok ? QStringLiteral("pass") : QStringLiteral("fail"));
            }
            // Printed only for a successful run, so that bytes from a failed decryption are not
            // presented as the plaintext.
            if (outcome)
                shown += QStringLiteral("Plaintext's UTF-8 bytes (%1): %2\n")
                             .arg(steps.plaintext.size())
                             .arg(hex_line(steps.plaintext));
        }
        // The reason passes through cell, which escapes control characters and keeps it on one
        // line; 200 leaves room for a long message.
        if (!steps.refused_by.isEmpty())
            shown += QStringLiteral("Refused by: %1\n").arg(cell(steps.refused_by, 200));
        write_text(call, shown);
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

int explain_aes_keygen(Invocation &call, ExplainFormat format)
{
    steps::AesSteps steps;
    const auto made = actions::create_aes_key_and_iv(&steps);
    // The result is two lines, the key and then the IV. Both arms are spelled out as Outcome
    // because the two sides of the conditional must have one type.
    const actions::Outcome outcome =
        made ? actions::Outcome(made.value().key + QLatin1Char('\n') + made.value().iv)
             : actions::Outcome(made.error());
    if (format == ExplainFormat::Json) {
        // There are no blocks in key generation, so the array stays empty, but the document keeps
        // the shape of the other AES ones.
        JsonDocument json(call.out, QStringLiteral("aes"), QStringLiteral("keygen"),
                          QStringLiteral("blocks"));
        QJsonObject rest = outcome_fields(outcome);
        // On failure there is no key to describe, and the document holds just "ok" and "message"
        // after the array.
        if (made)
            merge(rest, aes_key_json(steps));
        json.finish(rest, outcome);
        return made ? kSuccess : call.fail(made.error().text);
    }
    // A failure writes no explanation, only the message through finish_text.
    if (made)
        write_text(call, QStringLiteral("16 random bytes from OpenSSL's generator for each, "
                                        "written as 32 hexadecimal digits.\n") +
                             aes_key_text(steps) +
                             QStringLiteral("The key box holds text: its 32 digits are 32 "
                                            "UTF-8 bytes, so the key selects AES-256.\n"));
    return finish_text(call, format, outcome);
}

int explain_rsa(Invocation &call, ExplainFormat format, bool encrypt, const QString &key_pem,
                QStringList texts)
{
    const QString action = encrypt ? QStringLiteral("encrypt") : QStringLiteral("decrypt");
    for (QString &text : texts) {
        steps::RsaSteps steps;
        const QString input = std::exchange(text, QString());
        // RSA has no rows to stream, so the action runs before the output is begun, and the
        // "steps" array stays empty.
        const actions::Outcome outcome = encrypt
                                             ? actions::encrypt_rsa_text(input, key_pem, &steps)
                                             : actions::decrypt_rsa_text(input, key_pem, &steps);
        if (format == ExplainFormat::Json) {
            JsonDocument json(call.out, QStringLiteral("rsa"), action);
            QJsonObject rest = outcome_fields(outcome);
            merge(rest, rsa_json(steps));
            json.finish(rest, outcome);
            if (!outcome)
                return call.fail(outcome.error().text);
            continue;
        }
        // Written on failure too: the key, the limit and the refusal show why the message did not
        // pass. Unlike the rows of the other methods, this text is short enough to need no cut.
        write_text(call, rsa_text(steps));
        if (const int status = finish_text(call, format, outcome); status != kSuccess)
            return status;
    }
    return kSuccess;
}

// Generates nothing itself: the caller has made the key and passes the steps, an error message if
// there was one, and the exit status. A message present is what marks the failure.
int explain_rsa_keygen(Invocation &call, ExplainFormat format, const steps::RsaSteps &steps,
                       const std::optional<QString> &message, int status)
{
    if (format == ExplainFormat::Json) {
        JsonDocument json(call.out, QStringLiteral("rsa"), QStringLiteral("keygen"));
        QJsonObject rest{{QStringLiteral("ok"), !message}};
        if (message)
            rest.insert(QStringLiteral("message"), clean(*message));
        // The key's fields are left out if no key came about, so sizes of 0 are not mistaken for a
        // key.
        if (steps.key.modulus_bits != 0) {
            merge(rest, rsa_json(steps));
            rest.insert(QStringLiteral("prime_bits"),
                        QJsonArray{steps.key.prime1_bits, steps.key.prime2_bits});
        }
        // Ends without a result, so the document describes the key by its sizes and public
        // exponent and does not contain the key itself.
        json.finish(rest);
    } else {
        write_text(call, rsa_text(steps));
    }
    // The message comes after the explanation in both formats. The status from call.fail is
    // dropped on purpose of the signature: the caller's own status is what is returned.
    if (message)
        call.fail(*message);
    return status;
}

}  // namespace cipherdesk::cli
