// SPDX-License-Identifier: GPL-3.0-or-later
// enigma merge: the JSON lines of a search's shards (enigma break --shard K/N --explain=json)
// joined into the search's answer, whatever ran them (a Slurm job array, GNU parallel).
// The lines are read one by one and only the best one is kept whole: of the others, what
// the checks need (K, where it was read, a fingerprint of its answer), so that the memory
// stays small however many lines there are.
#include "ciphers/utf8.h"
#include "cli/analysis_output.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"
#include "cli/shard_table.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <functional>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cipherdesk::cli {

namespace {

// A line longer than this is not read (it would be held whole to be parsed): no shard's
// line is near it unless its plaintext is.
constexpr std::size_t kLongestLine = std::size_t(16) << 20;

// A line with more JSON values than this is not read either: a shard's line has a few
// dozen, and Qt keeps each parsed value in tens of bytes (an empty object in about 160),
// so that a line of nothing but "[],[],..." would take ten times its length and more.
constexpr std::size_t kMostValues = std::size_t(1) << 16;

// Missing shards are written in groups of this many, not listed whole first.
constexpr int kMissingGroup = 4096;

// One shard's line, and where it was read.
struct ShardLine {
    QString where;  // "FILE:LINE"
    int k = 0;
    int n = 0;
    QString search;
    QJsonObject line;
};

// The best line so far, kept whole.
struct Best {
    int k = 0;
    double score = 0;
    QJsonObject line;
};

// What the lines read so far agree on.
struct Merge {
    explicit Merge(std::ostream &stream) : err(stream) {}
    std::ostream &err;
    QStringList sources;             // the files, or "standard input"
    std::optional<ShardLine> first;  // the search's first line (without the line): its id and N
    ShardTable shards;
    std::optional<Best> best;
    bool every_complete = true;  // each shard's first line ran to its end
    int errors = 0;

    // Errors are written as they are found, not gathered: a file of bad lines stays cheap.
    void report(const QString &message)
    {
        write_utf8(err, QStringLiteral("enigma merge: %1\n").arg(message));
        ++errors;
    }
    QString where(const ShardEntry &shard) const
    {
        return QStringLiteral("%1:%2").arg(sources.at(shard.source)).arg(shard.line);
    }
};

// The line read as a shard's, or the reason it is not one.
Result<ShardLine, QString> read_line(const QByteArray &bytes, const QString &where)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (!document.isObject())
        return QStringLiteral("%1: not a line of JSON (%2)").arg(where, error.errorString());
    const QJsonObject line = document.object();
    const QJsonObject shard = line.value(QStringLiteral("shard")).toObject();
    const int k = shard.value(QStringLiteral("k")).toInt(0);
    const int n = shard.value(QStringLiteral("n")).toInt(0);
    const QString search = line.value(QStringLiteral("search")).toString();
    if (line.value(QStringLiteral("method")).toString() != QLatin1String("enigma") ||
        line.value(QStringLiteral("action")).toString() != QLatin1String("break") ||
        search.isEmpty() || k < 1 || n < k)
        return QStringLiteral("%1: not a line of enigma break --shard K/N --explain=json "
                              "(it needs method, action, search and shard {k, n})")
            .arg(where);
    return ShardLine{where, k, n, search, line};
}

void add_bytes(QCryptographicHash &hash, const void *data, std::size_t size)
{
    // A QByteArray over the bytes, not copied: the one overload Qt 5 and Qt 6 both keep.
    hash.addData(QByteArray::fromRawData(static_cast<const char *>(data), static_cast<int>(size)));
}

void add_string(QCryptographicHash &hash, const QString &text)
{
    const qint64 size = text.size();
    add_bytes(hash, &size, sizeof size);
    add_bytes(hash, text.utf16(), static_cast<std::size_t>(size) * sizeof(char16_t));
}

// A value put into the hash so that two values give the same bytes exactly when they are
// equal as QJsonValue compares them: its type, then its content, each part's length first.
void add_value(QCryptographicHash &hash, const QJsonValue &value)
{
    const char type = static_cast<char>(value.type());
    add_bytes(hash, &type, 1);
    switch (value.type()) {
    case QJsonValue::Bool: {
        const char truth = value.toBool() ? 1 : 0;
        add_bytes(hash, &truth, 1);
        break;
    }
    case QJsonValue::Double: {
        const double number = value.toDouble() == 0 ? 0.0 : value.toDouble();  // -0 is 0
        add_bytes(hash, &number, sizeof number);
        break;
    }
    case QJsonValue::String:
        add_string(hash, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        const qint64 size = array.size();
        add_bytes(hash, &size, sizeof size);
        for (const QJsonValue &item : array)
            add_value(hash, item);
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        const qint64 size = object.size();
        add_bytes(hash, &size, sizeof size);
        for (auto it = object.begin(); it != object.end(); ++it) {  // in the keys' order
            add_string(hash, it.key());
            add_value(hash, it.value());
        }
        break;
    }
    default:  // null, or a field left out: the type says it all
        break;
    }
}

// The parts of a line that are its answer: two lines of a shard must agree on them.
Fingerprint answer_of(const QJsonObject &line)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *field : {"ok", "result", "key", "score", "complete"})
        add_value(hash, line.value(QLatin1String(field)));
    const QByteArray digest = hash.result();  // the first half is plenty to tell two apart
    Fingerprint answer{};
    std::memcpy(answer.data(), digest.constData(), answer.size());
    return answer;
}

// A shard's first line: kept as the best when it is (the highest score, the lowest K among
// equals). A shard that found nothing (its line not ok: no key in its part, or no stop of
// the bombe) has no score.
void add_shard(Merge &merge, ShardLine &line)
{
    merge.every_complete =
        merge.every_complete && line.line.value(QStringLiteral("complete")).toBool();
    if (!line.line.value(QStringLiteral("ok")).toBool())
        return;
    const double score = line.line.value(QStringLiteral("score")).toDouble();
    if (!merge.best || score > merge.best->score ||
        (score == merge.best->score && line.k < merge.best->k))
        merge.best = Best{line.k, score, std::move(line.line)};
}

void add_line(Merge &merge, Result<ShardLine, QString> read, int source, std::size_t number)
{
    if (!read) {
        merge.report(read.error());
        return;
    }
    ShardLine &line = read.value();
    if (!merge.first) {
        merge.first = ShardLine{line.where, line.k, line.n, line.search, {}};
    } else if (line.search != merge.first->search || line.n != merge.first->n) {
        merge.report(QStringLiteral("%1: shard %2/%3 of search %4 belongs to another search "
                                    "than %5 (shard %6/%7 of search %8)")
                         .arg(line.where)
                         .arg(line.k)
                         .arg(line.n)
                         .arg(line.search, merge.first->where)
                         .arg(merge.first->k)
                         .arg(merge.first->n)
                         .arg(merge.first->search));
        return;
    }
    const Fingerprint answer = answer_of(line.line);
    if (const ShardEntry *seen = merge.shards.find(line.k)) {
        if (seen->answer != answer)
            merge.report(QStringLiteral("%1: shard %2/%3 was written twice with different "
                                        "results (%4 and here)")
                             .arg(line.where)
                             .arg(line.k)
                             .arg(line.n)
                             .arg(merge.where(*seen)));
        return;
    }
    merge.shards.insert({line.k, source, number, answer});
    add_shard(merge, line);
}

// Whether a line holds more than `most` values of JSON: counted on its bytes before they
// are parsed, as the commas, colons and openings outside strings (one more than that, at
// most, as the line is JSON).
bool more_values_than(std::string_view bytes, std::size_t most)
{
    std::size_t count = 1;
    for (std::size_t i = 0; i < bytes.size() && count <= most; ++i) {
        const char c = bytes[i];
        if (c == '"') {
            // To the closing quote, the first one after an even run of backslashes: a
            // plaintext is most of the line, and memchr goes over it fast.
            std::size_t backslashes = 1;
            while (backslashes % 2 != 0) {
                const void *quote = std::memchr(bytes.data() + i + 1, '"', bytes.size() - i - 1);
                if (quote == nullptr)
                    return false;
                i = static_cast<std::size_t>(static_cast<const char *>(quote) - bytes.data());
                backslashes = 0;
                while (bytes[i - 1 - backslashes] == '\\')
                    ++backslashes;
            }
        } else if (c == ',' || c == ':' || c == '[' || c == '{') {
            ++count;
        }
    }
    return count > most;
}

// Why a line is not read at all, if it is not.
std::optional<QString> not_read(const LineReader::Line &line)
{
    if (line.too_long)
        return QStringLiteral("longer than %1 MiB").arg(kLongestLine >> 20);
    if (more_values_than(line.bytes, kMostValues))
        return QStringLiteral("more than %1 values of JSON").arg(kMostValues);
    return std::nullopt;
}

// Each line that is not blank, read in pieces.
void read_lines(Merge &merge, LineReader &reader, const QString &name)
{
    merge.sources << name;
    const int source = merge.sources.size() - 1;
    while (const std::optional<LineReader::Line> line = reader.next()) {
        if (line->blank)
            continue;
        if (const std::optional<QString> reason = not_read(*line)) {
            merge.report(
                QStringLiteral("%1:%2: not read, %3").arg(name).arg(line->number).arg(*reason));
            continue;
        }
        auto read = read_line(
            QByteArray::fromRawData(line->bytes.data(), static_cast<int>(line->bytes.size())),
            QStringLiteral("%1:%2").arg(name).arg(line->number));
        reader.give_back();  // parsed: a long line's bytes need not stay beside its parts
        add_line(merge, std::move(read), source, line->number);
    }
    if (reader.failed())
        merge.report(QStringLiteral("%1: cannot be read (%2)").arg(name, reader.error()));
}

// Each line of each file, or of standard input.
void read_all(Invocation &call, Merge &merge)
{
    const QStringList files = call.operands();
    if (files.isEmpty()) {
        LineReader reader = call.input_lines(kLongestLine);
        read_lines(merge, reader, QStringLiteral("standard input"));
        return;
    }
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            merge.report(QStringLiteral("%1: cannot be read (%2)").arg(name, file.errorString()));
            continue;
        }
        FdInput input(file.handle());  // read past QFile's buffer, in LineReader's pieces
        LineReader reader(input, kLongestLine);
        read_lines(merge, reader, name);
    }
}

// The key as enigma takes it, from a line's key object.
QString key_options(const QJsonObject &key)
{
    auto field = [&](const char *name) { return key.value(QLatin1String(name)).toString(); };
    if (key.contains(QStringLiteral("model")))
        return QStringLiteral("--model %1 --rotors \"%2\" --reflector %3 --rings \"%4\" --start "
                              "\"%5\" --plugs \"%6\"")
            .arg(field("model"), field("rotors"), field("reflector"), field("rings"),
                 field("start"), field("plugs"));
    return QStringLiteral("--rotors \"%1\" --reflector %2 --offsets \"0 0 0\" --plugs \"%3\"")
        .arg(field("rotors"), field("reflector"), field("plugs"));
}

// Each K from 1 to `expected` that no line gave, in groups of up to kMissingGroup.
void for_each_missing_group(const Merge &merge, int expected,
                            const std::function<void(const QList<int> &)> &each)
{
    QList<int> group;
    auto flush = [&] {
        if (group.size() == kMissingGroup) {
            each(group);
            group.clear();
        }
    };
    qint64 next = 1;  // 64 bits: expected may be the largest int
    merge.shards.for_each_k([&](int seen) {
        for (; next < seen; ++next) {
            group << static_cast<int>(next);
            flush();
        }
        next = qint64(seen) + 1;
    });
    for (; next <= expected; ++next) {
        group << static_cast<int>(next);
        flush();
    }
    if (!group.isEmpty())
        each(group);
}

int missing_count(const Merge &merge, int expected)
{
    return expected - static_cast<int>(merge.shards.size());
}

// "N of M shards missing: ..." on standard error, unless none is.
void write_missing_text(Invocation &call, const Merge &merge, int expected)
{
    if (missing_count(merge, expected) == 0)
        return;
    write_utf8(call.err, QStringLiteral("enigma merge: %1 of %2 shards missing: ")
                             .arg(missing_count(merge, expected))
                             .arg(expected));
    bool first = true;
    for_each_missing_group(merge, expected, [&](const QList<int> &group) {
        QString text;
        for (const int k : group) {
            if (!first)
                text += QStringLiteral(", ");
            first = false;
            text += QString::number(k);
        }
        write_utf8(call.err, text);
    });
    write_utf8(call.err, QStringLiteral("\n"));
}

// A string's JSON form without its quotes, as compact_json writes it, made a piece at a
// time: a long plaintext is not escaped whole in one more copy.
void write_json_string_content(Invocation &call, const QString &text)
{
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    const QStringView view(text);
    for (qsizetype from = 0; from < view.size();) {
        const qsizetype end = piece_end(view, from, kPiece);
        const QByteArray json = explain_writer::compact_json(
            {{QStringLiteral("r"), view.mid(from, end - from).toString()}});
        call.write_raw(json.mid(6, json.size() - 8));  // {"r":"...", then "}
        from = end;
    }
}

// `document` and its `result` as one compact JSON line with the missing shards' "missing"
// array added; the array is written in groups rather than built whole, and a string result
// in pieces.
void write_json_with_missing(Invocation &call, const Merge &merge, int expected,
                             const QJsonObject &document, const QJsonValue &result)
{
    const QString name = QStringLiteral("missing");
    QJsonObject before;  // the keys written before "missing", in their order
    QJsonObject after;
    for (auto it = document.begin(); it != document.end(); ++it)
        (it.key() < name ? before : after).insert(it.key(), it.value());
    QByteArray head = explain_writer::compact_json(before);
    head.chop(1);  // the closing brace
    call.write_raw(head + ",\"missing\":[");
    bool first = true;
    for_each_missing_group(merge, expected, [&](const QList<int> &group) {
        QJsonArray array;
        for (const int k : group)
            array.append(k);
        QByteArray items = QJsonDocument(array).toJson(QJsonDocument::Compact);
        items.chop(1);   // the closing bracket
        items[0] = ',';  // and the opening one, a comma after the group before
        call.write_raw(first ? items.mid(1) : items);
        first = false;
    });
    if (!result.isString()) {
        after.insert(QStringLiteral("result"), result);
        QByteArray tail = explain_writer::compact_json(after);
        tail[0] = ',';  // the opening brace
        call.write_raw("]" + tail + '\n');
        return;
    }
    JsonAroundResult around = json_around_result(after);
    around.before[0] = ',';  // the opening brace
    call.write_raw("]" + around.before);
    write_json_string_content(call, result.toString());
    call.write_raw(around.after);
}

// A long line's parts (its bytes, its parsed form, its plaintext as UTF-16) are blocks of
// megabytes. Left to itself glibc serves such blocks from its heap once one has been
// freed, and the heap, spread by them, stays as large as they ever reached together plus
// the gaps between them: mapped apart, each goes back to the system when freed.
void map_large_blocks_apart()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

int run_enigma_merge(Invocation &call)
{
    map_large_blocks_apart();
    Merge merge(call.err);
    read_all(call, merge);
    const bool json = explain_format(call) == ExplainFormat::Json;
    if (!merge.best)
        return analysis_failure(call, json,
                                {{QStringLiteral("method"), QStringLiteral("enigma")},
                                 {QStringLiteral("action"), QStringLiteral("merge")}},
                                merge.shards.empty()
                                    ? QStringLiteral("enigma merge: no shard's line was read")
                                    : QStringLiteral("enigma merge: no shard found a key (%1 of "
                                                     "%2 shards seen)")
                                          .arg(merge.shards.size())
                                          .arg(merge.first->n));
    const int expected = merge.first->n;
    const bool complete = missing_count(merge, expected) == 0 && merge.every_complete;
    const QJsonObject &line = merge.best->line;
    const int status = merge.errors == 0 ? kSuccess : kFailure;
    if (json) {
        write_json_with_missing(call, merge, expected,
                                {{QStringLiteral("method"), QStringLiteral("enigma")},
                                 {QStringLiteral("action"), QStringLiteral("merge")},
                                 {QStringLiteral("ok"), status == kSuccess},
                                 {QStringLiteral("search"), merge.first->search},
                                 {QStringLiteral("key"), line.value(QStringLiteral("key"))},
                                 {QStringLiteral("score"), line.value(QStringLiteral("score"))},
                                 {QStringLiteral("shards_seen"), int(merge.shards.size())},
                                 {QStringLiteral("shards_expected"), expected},
                                 {QStringLiteral("complete"), complete}},
                                line.value(QStringLiteral("result")));
        return status;
    }
    write_missing_text(call, merge, expected);
    if (explain_format(call))
        call.write_raw(QStringLiteral("Search %1: %2 of %3 shards, %4; best score %5 from "
                                      "shard %6/%3.\n")
                           .arg(merge.first->search)
                           .arg(merge.shards.size())
                           .arg(expected)
                           .arg(complete ? QStringLiteral("every one searched to its end")
                                         : QStringLiteral("not complete"))
                           .arg(line.value(QStringLiteral("score")).toDouble(), 0, 'f', 3)
                           .arg(merge.best->k)
                           .toUtf8());
    call.write_result(line.value(QStringLiteral("result")).toString());
    write_utf8(
        call.err,
        QStringLiteral("key: %1\n").arg(key_options(line.value(QStringLiteral("key")).toObject())));
    return status;
}

}  // namespace

Command enigma_merge_command()
{
    Command command;
    command.method = QStringLiteral("enigma");
    command.actions = QStringList{QStringLiteral("merge")};
    command.summary = QStringLiteral(
        "Joins the JSON lines that enigma break --shard K/N --explain=json wrote for the shards "
        "of one search (from the files given, or standard input): checks that they belong to "
        "one search, lists the shards missing, and writes the best plaintext and, on standard "
        "error, its key. A line of another search, a malformed line (or one over 16 MiB) or a "
        "shard written twice with different results is named on standard error and the "
        "status is 1; the other lines are merged all the same.");
    command.takes_text = false;
    command.options = {{QStringLiteral("--explain"), QStringLiteral("FORMAT"),
                        QStringLiteral("also show the merge: a line of text before the "
                                       "plaintext (FORMAT text, the default), or one line of "
                                       "JSON instead of it (FORMAT json)"),
                        false, false, true}};
    command.operands = QStringLiteral("[FILE...]");
    command.run = run_enigma_merge;
    return command;
}

}  // namespace cipherdesk::cli
