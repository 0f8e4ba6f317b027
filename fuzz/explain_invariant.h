// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The --explain paths of the command-line tool on fuzz input: with --explain=json every
// text gives one line of JSON that reads back, says ok exactly when the plain run
// succeeds and holds its result or message; with --explain the output ends with the
// plain run's output. Standard error and the exit status are those of the plain run.
//
// Now and then the text is made long enough for the JSON rows to pass the writer's
// pieces of 64 KiB (explain_text), so that the joins between pieces are checked too.

#include "cli/cli.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>

namespace cipherdesk::fuzzing {

struct CliRun {
    int status = 0;
    QByteArray out;
    QByteArray err;
};

inline CliRun run_cli(const QStringList &args)
{
    std::istringstream in;
    std::ostringstream out, err;
    CliRun run;
    run.status = cli::run(args, in, out, err);
    run.out = QByteArray::fromStdString(out.str());
    run.err = QByteArray::fromStdString(err.str());
    return run;
}

// The text to check the --explain paths with: the text itself when it has at most
// `short_limit` UTF-16 units; and one input in 32 (those whose last byte is 0xF8 or
// above) the text repeated to 1 to 8 times `step` units, as the byte says, so that its
// rows fill several pieces of the JSON writer. The length stays within a few hundred
// kilobytes of JSON, so that an input is checked in well under a second; libFuzzer's
// -timeout (scripts/fuzz) is the limit per input.
inline std::optional<QString> explain_text(const std::uint8_t *data, std::size_t size,
                                           const QString &text, qsizetype step,
                                           qsizetype short_limit = 256)
{
    const int chooser = size == 0 ? 0 : data[size - 1];
    if (chooser >= 0xF8 && !text.isEmpty()) {
        const qsizetype length = (chooser - 0xF7) * step;
        QString long_text;
        long_text.reserve(length + text.size());
        while (long_text.size() < length)
            long_text += text;
        return long_text;
    }
    if (text.size() <= short_limit)
        return text;
    return std::nullopt;
}

// `args` name the method, action and options; the text goes in as one --text.
inline void check_explain_paths(QStringList args, const QString &text)
{
    args << QStringLiteral("--text") << text;
    const CliRun plain = run_cli(args);
    const CliRun json = run_cli(QStringList(args) << QStringLiteral("--explain=json"));
    const CliRun shown = run_cli(QStringList(args) << QStringLiteral("--explain"));
    check(json.status == plain.status && shown.status == plain.status);
    check(json.err == plain.err && shown.err == plain.err);
    check(shown.out.endsWith(plain.out));
    if (plain.status == cli::kUsage)
        return;
    check(json.out.endsWith('\n') && json.out.count('\n') == 1);
    QJsonParseError error{};
    const QJsonObject doc = QJsonDocument::fromJson(json.out, &error).object();
    check(error.error == QJsonParseError::NoError);
    const bool ok = plain.status == cli::kSuccess;
    check(doc.value(QStringLiteral("ok")).toBool() == ok);
    if (ok)
        check(doc.value(QStringLiteral("result")).toString().toUtf8() + '\n' == plain.out);
    else
        check(doc.value(QStringLiteral("message")).toString().toUtf8() + '\n' == plain.err);
}

}  // namespace cipherdesk::fuzzing
