// SPDX-License-Identifier: GPL-3.0-or-later
// enigma merge: the JSON lines of a search's shards (enigma break --shard K/N --explain=json)
// joined into the search's answer, whatever ran them (a Slurm job array, GNU parallel).
#include "cli/analysis_output.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <optional>

namespace cipherdesk::cli {

namespace {

// One shard's line, and where it was read.
struct ShardLine {
    QString where;  // "FILE:LINE"
    int k = 0;
    int n = 0;
    QString search;
    QJsonObject line;
};

// What the lines read so far agree on.
struct Merge {
    std::optional<ShardLine> first;   // the search's first line: its id and N
    std::map<int, ShardLine> shards;  // by K
    QStringList errors;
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

// The parts of a line that are its answer: two lines of a shard must agree on them.
bool same_answer(const QJsonObject &a, const QJsonObject &b)
{
    for (const char *field : {"ok", "result", "key", "score", "complete"}) {
        if (a.value(QLatin1String(field)) != b.value(QLatin1String(field)))
            return false;
    }
    return true;
}

void add_line(Merge &merge, const QByteArray &bytes, const QString &where)
{
    if (bytes.trimmed().isEmpty())
        return;
    auto read = read_line(bytes, where);
    if (!read) {
        merge.errors << read.error();
        return;
    }
    ShardLine &line = read.value();
    if (!merge.first) {
        merge.first = line;
    } else if (line.search != merge.first->search || line.n != merge.first->n) {
        merge.errors << QStringLiteral("%1: shard %2/%3 of search %4 belongs to another search "
                                       "than %5 (shard %6/%7 of search %8)")
                            .arg(line.where)
                            .arg(line.k)
                            .arg(line.n)
                            .arg(line.search, merge.first->where)
                            .arg(merge.first->k)
                            .arg(merge.first->n)
                            .arg(merge.first->search);
        return;
    }
    const auto seen = merge.shards.find(line.k);
    if (seen == merge.shards.end()) {
        merge.shards.emplace(line.k, line);
    } else if (!same_answer(seen->second.line, line.line)) {
        merge.errors << QStringLiteral("%1: shard %2/%3 was written twice with different "
                                       "results (%4 and here)")
                            .arg(line.where)
                            .arg(line.k)
                            .arg(line.n)
                            .arg(seen->second.where);
    }
}

// Each line of each file, or of standard input.
bool read_all(Invocation &call, Merge &merge)
{
    auto add_text = [&](const QByteArray &text, const QString &name) {
        const QList<QByteArray> lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            add_line(merge, lines.at(i), QStringLiteral("%1:%2").arg(name).arg(i + 1));
    };
    const QStringList files = call.operands();
    if (files.isEmpty()) {
        add_text(call.read_input_bytes(), QStringLiteral("standard input"));
        return true;
    }
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            merge.errors << QStringLiteral("%1: cannot be read (%2)").arg(name, file.errorString());
            continue;
        }
        add_text(file.readAll(), name);
    }
    return true;
}

// The best line: the highest score, the lowest K among equals. A shard that found nothing
// (its line not ok: no key in its part, or no stop of the bombe) has none.
const ShardLine *best_of(const Merge &merge)
{
    const ShardLine *best = nullptr;
    for (const auto &[k, line] : merge.shards) {
        if (!line.line.value(QStringLiteral("ok")).toBool())
            continue;
        const double score = line.line.value(QStringLiteral("score")).toDouble();
        if (best == nullptr || score > best->line.value(QStringLiteral("score")).toDouble())
            best = &line;
    }
    return best;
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

int run_enigma_merge(Invocation &call)
{
    Merge merge;
    read_all(call, merge);
    const bool json = explain_format(call) == ExplainFormat::Json;
    for (const QString &error : merge.errors)
        write_utf8(call.err, QStringLiteral("enigma merge: %1\n").arg(error));
    const ShardLine *best = best_of(merge);
    if (best == nullptr)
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
    QJsonArray missing;
    QStringList missing_text;
    bool every_complete = true;
    for (int k = 1; k <= expected; ++k) {
        const auto it = merge.shards.find(k);
        if (it == merge.shards.end()) {
            missing.append(k);
            missing_text << QString::number(k);
        } else if (!it->second.line.value(QStringLiteral("complete")).toBool()) {
            every_complete = false;
        }
    }
    const bool complete = missing.isEmpty() && every_complete;
    const QJsonObject &line = best->line;
    const int status = merge.errors.isEmpty() ? kSuccess : kFailure;
    if (json) {
        write_json_line(call, {{QStringLiteral("method"), QStringLiteral("enigma")},
                               {QStringLiteral("action"), QStringLiteral("merge")},
                               {QStringLiteral("ok"), status == kSuccess},
                               {QStringLiteral("search"), best->search},
                               {QStringLiteral("result"), line.value(QStringLiteral("result"))},
                               {QStringLiteral("key"), line.value(QStringLiteral("key"))},
                               {QStringLiteral("score"), line.value(QStringLiteral("score"))},
                               {QStringLiteral("shards_seen"), int(merge.shards.size())},
                               {QStringLiteral("shards_expected"), expected},
                               {QStringLiteral("missing"), missing},
                               {QStringLiteral("complete"), complete}});
        return status;
    }
    if (!missing_text.isEmpty())
        write_utf8(call.err, QStringLiteral("enigma merge: %1 of %2 shards missing: %3\n")
                                 .arg(missing_text.size())
                                 .arg(expected)
                                 .arg(missing_text.join(QStringLiteral(", "))));
    if (explain_format(call))
        call.write_raw(QStringLiteral("Search %1: %2 of %3 shards, %4; best score %5 from "
                                      "shard %6/%3.\n")
                           .arg(best->search)
                           .arg(merge.shards.size())
                           .arg(expected)
                           .arg(complete ? QStringLiteral("every one searched to its end")
                                         : QStringLiteral("not complete"))
                           .arg(line.value(QStringLiteral("score")).toDouble(), 0, 'f', 3)
                           .arg(best->k)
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
        "error, its key. A line of another search, a malformed line or a shard written twice "
        "with different results is named on standard error and the status is 1; the other "
        "lines are merged all the same.");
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
