// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the analysis commands (stats, caesar break, identify) share: the --lang option and
// their JSON documents.

#include "analysis/language.h"
#include "cli/cli.h"

#include <QJsonObject>

#include <cstddef>
#include <optional>

namespace cipherdesk::cli {

// --lang en|de, English without it.
OptionSpec language_option();
// The language --lang names (`fallback` without it), or nothing after a usage error.
std::optional<analysis::Language>
read_language_option(Invocation &call, analysis::Language fallback = analysis::Language::English);
// "English" or "German" (wartime German too).
QString language_title(analysis::Language language);

// One compact JSON document and a newline on standard output, U+FEFF escaped as the other
// commands' --explain=json writes it.
void write_json_line(Invocation &call, const QJsonObject &document);
// A number rounded to `decimals` places, as JSON shows it.
double rounded(double value, int decimals);

}  // namespace cipherdesk::cli

namespace cipherdesk::cli {

// How much of standard input a search reads: this many letters A to Z (either case), and
// at most kSampleBytes bytes. The result is then the whole input deciphered with the key
// found, written as it is read.
constexpr std::size_t kSampleLetters = 10000;
constexpr std::size_t kSampleBytes = std::size_t(1) << 18;

// A JSON document whose "result" is streamed: the document up to the result's opening
// quote, and what follows its closing quote, with the newline.
struct JsonAroundResult {
    QByteArray before;
    QByteArray after;
};
// `document` holds no "result"; the result goes where QJsonDocument would place it.
JsonAroundResult json_around_result(QJsonObject document);
// Work that writes an engine's result as the inside of a JSON string, then `after`.
Invocation::PieceWork json_result_work(Utf8Stream &stream, const QByteArray &after);

// A failure of an analysis command: with --explain=json, `document` with "ok": false and
// the message; then the message on standard error. Gives the failure status.
int analysis_failure(Invocation &call, bool json, QJsonObject document, const QString &message);

}  // namespace cipherdesk::cli
