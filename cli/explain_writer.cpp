// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/explain_writer.h"

#include "ciphers/text.h"

#include <QJsonDocument>

#include <cstdio>
#include <utility>

namespace cipherdesk::cli {

namespace explain_writer {

namespace {

// U+FEFF, a byte order mark, is written escaped. Raw at the start of a string, some
// readers (Qt's among them) drop it as a mark of the encoding, so a result that begins
// with one would not read back as the plain run's output.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The doubled backslash puts a real one in the output: six ASCII characters that a JSON parser
// turns back into U+FEFF take the place of the three raw bytes.
constexpr char kEscapedByteOrderMark[] = "\\ufeff";

// JSON written by QJsonDocument, with its byte order marks escaped. Outside strings JSON
// is ASCII, so every such sequence lies in a string.
QByteArray escape_byte_order_marks(QByteArray json)
{
    return json.replace(kByteOrderMark, kEscapedByteOrderMark);
}

}  // namespace

QByteArray compact_json(const QJsonObject &object)
{
    return escape_byte_order_marks(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// ---- Text forms shared by both formats --------------------------------------------------

// A lone surrogate cannot travel in UTF-8; it shows as U+FFFD, as in the tool's text.
QString clean(const QString &text)
{
    // A lone surrogate and its replacement U+FFFD each take one UTF-16 unit, so the result is as
    // long as the input and the reserved size suffices.
    QString out;
    out.reserve(text.size());
    for_each_code_point(text, [&out](char32_t cp) {
        append_code_point(out, cp >= 0xD800 && cp <= 0xDFFF ? char32_t(0xFFFD) : cp);
    });
    return out;
}

QString character(char32_t cp)
{
    QString out;
    append_code_point(out, cp >= 0xD800 && cp <= 0xDFFF ? char32_t(0xFFFD) : cp);
    return out;
}

// The width limits the text as written, in UTF-16 units with escapes counted, not the number of
// input characters.
QString cell(const QString &text, int width)
{
    QString out;
    qsizetype count = 0;
    bool cut = false;
    for_each_code_point(text, [&](char32_t cp) {
        if (cut)
            return;
        // Tested before a character is added, so text that just fills the width is not marked as
        // cut, and the last addition may run past it: with width 24 and 23 units written, a
        // newline still goes in as two units, and only the character after it sets the cut.
        if (out.size() >= width) {
            cut = true;
            return;
        }
        ++count;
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
    // The number told is the length of the whole text in code points, not of the part left out.
    if (cut)
        out += QStringLiteral("... (%1 characters)").arg(code_point_count(text));
    return out;
}

QString quoted_cell(const QString &text, int width)
{
    return QLatin1Char('"') + cell(text, width) + QLatin1Char('"');
}

QString hex_line(const QByteArray &bytes, int max)
{
    // The limit counts bytes, not digits: 32 bytes show as 64 digits, and 33 bytes show the same
    // 64 digits followed by the full count.
    if (bytes.size() <= max)
        return QString::fromLatin1(bytes.toHex());
    return QString::fromLatin1(bytes.left(max).toHex()) +
           QStringLiteral("... (%1 bytes)").arg(bytes.size());
}

QString Table::row(const QStringList &cells) const
{
    QString line = QStringLiteral("  ");
    for (int i = 0; i < cells.size(); ++i) {
        // A cell is padded only if it has a width and another cell follows. With widths 4 and 6,
        // three cells pad the first two; two cells pad only the first. The second test also keeps
        // the index inside widths_ when a row has more cells than there are widths. Padding does
        // not shorten a long cell, which pushes the later columns right.
        const bool last = i + 1 == cells.size() || i + 1 >= int(widths_.size()) + 1;
        line += last ? cells.at(i) : cells.at(i).leftJustified(widths_[std::size_t(i)]);
        if (!last)
            line += QLatin1Char(' ');
    }
    // An empty last cell would leave the padding of the one before it at the line's end.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QLatin1Char('\n');
}

QString more_rows(qsizetype total, const QString &what)
{
    // Exactly 64 rows give no line, since all were shown; 65 give "1 more".
    if (total <= kShownRows)
        return QString();
    return QStringLiteral("  ... and %1 more %2 (%3 in all)\n")
        .arg(total - kShownRows)
        .arg(what)
        .arg(total);
}

int finish_text(Invocation &call, ExplainFormat format, const actions::Outcome &outcome)
{
    // Tested before the format, so a failure returns the status of call.fail in both forms; a JSON
    // success writes nothing here.
    if (!outcome)
        return call.fail(outcome.error().text);
    if (format == ExplainFormat::Text)
        call.write_result(outcome.value());
    return kSuccess;
}

void write_text(Invocation &call, const QString &text)
{
    write_utf8(call.out, text);
    call.out.flush();
}

// ---- The JSON document of one text -------------------------------------------------------

RowWriter &RowWriter::text(const char *key, const QString &value)
{
    name(key);
    string(value);
    return *this;
}

RowWriter &RowWriter::number(const char *key, long long value)
{
    name(key);
    bytes_ += QByteArray::number(value);
    return *this;
}

RowWriter &RowWriter::boolean(const char *key, bool value)
{
    name(key);
    bytes_ += value ? "true" : "false";
    return *this;
}

RowWriter &RowWriter::null(const char *key)
{
    name(key);
    bytes_ += "null";
    return *this;
}

RowWriter &RowWriter::texts(const char *key, const QStringList &values)
{
    name(key);
    bytes_ += '[';
    for (int i = 0; i < values.size(); ++i) {
        if (i != 0)
            bytes_ += ',';
        string(values.at(i));
    }
    bytes_ += ']';
    return *this;
}

// The value is copied unchecked, so it must be one complete JSON value with its strings already
// escaped.
RowWriter &RowWriter::raw(const char *key, const QByteArray &json)
{
    name(key);
    bytes_ += json;
    return *this;
}

// Closes the object and moves the buffer out, so it is the last call on a writer and is made once.
QByteArray RowWriter::done()
{
    bytes_ += '}';
    return std::move(bytes_);
}

void RowWriter::name(const char *key)
{
    // A size of 1 means that only the opening brace is there, so the first key gets no comma.
    // Numbers a=1 and b=2 build {"a":1 and then ,"b":2. The key is copied without escaping and
    // must need none.
    bytes_ += bytes_.size() == 1 ? "\"" : ",\"";
    bytes_ += key;
    bytes_ += "\":";
}

// A lone surrogate becomes U+FFFD; quotes, backslashes and control characters are
// escaped as QJsonDocument escapes them, and a byte order mark as \ufeff (see
// escape_byte_order_marks).
void RowWriter::string(const QString &value)
{
    bytes_ += '"';
    const QByteArray utf8 = encode_utf8_lossy(value);
    append_json_string_content(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), bytes_);
    bytes_ += '"';
}

// Quotes, backslashes and control characters are escaped as QJsonDocument escapes them,
// and a byte order mark as \ufeff (see escape_byte_order_marks).
void append_json_string_content(std::string_view utf8, QByteArray &out)
{
    const char *const bytes = utf8.data();
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size; ++i) {
        // Runs that need no escape are copied whole.
        std::size_t run = i;
        // 0xEF ends a run because it may start a byte order mark. When it starts another
        // character, it is appended alone by the default case below, and its remaining bytes join
        // the next run.
        while (run < size && static_cast<unsigned char>(bytes[run]) >= 0x20 && bytes[run] != '"' &&
               bytes[run] != '\\' && bytes[run] != '\xEF')
            ++run;
        if (run > i) {
            out.append(bytes + i, static_cast<int>(run - i));
            i = run;
            // The text ended with the run, so there is no byte at i left to read.
            if (i == size)
                break;
        }
        const char c = bytes[i];
        const auto u = static_cast<unsigned char>(c);
        // The mark is recognised only if all three bytes are in this call, which is why the text
        // must be cut between code points. Adding 2 here and 1 in the loop steps over it.
        if (u == 0xEF && i + 2 < size && bytes[i + 1] == '\xBB' && bytes[i + 2] == '\xBF') {
            out += kEscapedByteOrderMark;
            i += 2;
            continue;
        }
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                char escape[7];
                std::snprintf(escape, sizeof escape, "\\u%04x", u);
                out += escape;
            } else {
                out += c;
            }
        }
    }
}

JsonDocument::JsonDocument(std::ostream &out, const QString &method, const QString &action,
                           const QString &array)
    : out_(out)
{
    QJsonObject head{{QStringLiteral("action"), action}, {QStringLiteral("method"), method}};
    QByteArray text = compact_json(head);
    // With the brace gone the object stays open, and the array's name and bracket are appended as
    // its next field. The name is not escaped.
    text.chop(1);  // the closing brace
    text += ",\"" + array.toLatin1() + "\":[";
    out_.write(text.constData(), text.size());
}

void JsonDocument::add(const QByteArray &row)
{
    // A row needs a comma if any row came before it, whether still in the chunk or already
    // written. After a flush the chunk is empty, and only written_ remembers those rows.
    if (written_ || !chunk_.isEmpty())
        chunk_ += ',';
    chunk_ += row;
    if (chunk_.size() >= kChunk)
        flush();
}

void JsonDocument::close_rows(const QJsonObject &rest)
{
    flush();
    QByteArray text = compact_json(rest);
    // The fields continue the object begun in the constructor: {"ok":true} becomes ,"ok":true
    // after the bracket. The object must hold at least one field, or a bare comma would be left.
    text[0] = ',';  // the opening brace
    text.chop(1);   // and the closing one
    out_.write("]", 1);
    out_.write(text.constData(), text.size());
}

void JsonDocument::finish(const QJsonObject &rest, const QString *result)
{
    close_rows(rest);
    if (result) {
        // The row {"result":"..."} has its opening brace turned into a comma, and its closing
        // brace ends the whole document. Without a result that brace is written by itself.
        QByteArray field = RowWriter().text("result", *result).done();
        field[0] = ',';
        out_.write(field.constData(), field.size());
    } else {
        out_.put('}');
    }
    out_.put('\n');
    out_.flush();
}

void JsonDocument::finish_before_result(const QJsonObject &rest)
{
    close_rows(rest);
    // The 11 bytes end with the opening quote, so what the caller adds must already be escaped, as
    // append_json_string_content does.
    out_.write(",\"result\":\"", 11);
    out_.flush();
}

void JsonDocument::flush()
{
    // Returning early leaves written_ false when there were no rows, and the array closes as [].
    if (chunk_.isEmpty())
        return;
    out_.write(chunk_.constData(), chunk_.size());
    written_ = true;
    chunk_.clear();
}

QJsonObject outcome_fields(const actions::Outcome &outcome)
{
    if (outcome)
        return {{QStringLiteral("ok"), true}};
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("message"), clean(outcome.error().text)}};
}

void merge(QJsonObject &into, const QJsonObject &from)
{
    // A key present in both objects takes the value from the second.
    for (auto it = from.begin(); it != from.end(); ++it)
        into.insert(it.key(), it.value());
}

QJsonValue json_number_or_text(const QString &decimal)
{
    bool ok = false;
    const qulonglong value = decimal.toULongLong(&ok);
    // Every whole number up to 2^53 = 9007199254740992 is exact as a double; the next one, ending
    // in 993, would round to 992 and so stays text. Negative numbers, and those too large for 64
    // bits, fail to parse and stay text too.
    if (ok && value <= (1ULL << 53))
        return QJsonValue(static_cast<double>(value));
    return QJsonValue(decimal);
}

QJsonArray json_list(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

}  // namespace explain_writer

namespace {
const QString kExplain = QStringLiteral("--explain");
}  // namespace

std::optional<ExplainFormat> explain_format(const Invocation &call)
{
    if (!call.has(kExplain))
        return std::nullopt;
    // Only the exact value "json" selects JSON; any other value gives the text form.
    return call.value(kExplain) == QLatin1String("json") ? ExplainFormat::Json
                                                         : ExplainFormat::Text;
}

int explain_failure(Invocation &call, ExplainFormat format, const QString &method,
                    const QString &action, const QString &message)
{
    // The JSON document, with an empty array of steps, is written in addition to the report by
    // call.fail, which also supplies the exit status.
    if (format == ExplainFormat::Json) {
        explain_writer::JsonDocument json(call.out, method, action);
        json.finish({{QStringLiteral("ok"), false},
                     {QStringLiteral("message"), explain_writer::clean(message)}});
    }
    return call.fail(message);
}

}  // namespace cipherdesk::cli
