// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/analysis_output.h"

#include "actions/analysis_actions.h"
#include "cli/explain_writer.h"

#include <cmath>
#include <memory>

namespace cipherdesk::cli {

OptionSpec language_option()
{
    return {QStringLiteral("--lang"), QStringLiteral("en|de"),
            QStringLiteral("the language to score against (default: en); de-wartime is German "
                           "as wartime messages wrote it")};
}

// Nothing is given back only after usage_error has written its message. The status it returns is
// dropped here, so the caller must end with the usage status itself and write no second message.
std::optional<analysis::Language> read_language_option(Invocation &call,
                                                       analysis::Language fallback)
{
    if (!call.has(QStringLiteral("--lang")))
        return fallback;
    const auto language = actions::read_language(call.value(QStringLiteral("--lang")));
    if (!language) {
        call.usage_error(language.error().text);
        return std::nullopt;
    }
    return language.value();
}

// Every value but English gets the German title, so a further language would need its own case
// here.
QString language_title(analysis::Language language)
{
    return language == analysis::Language::English ? QStringLiteral("English")
                                                   : QStringLiteral("German");
}

// Goes through write_raw, which, unlike write_result, doesn't look at -n: the newline is written
// even when that option is given.
void write_json_line(Invocation &call, const QJsonObject &document)
{
    call.write_raw(explain_writer::compact_json(document) + '\n');
}

// Halves round away from zero: 23.45 to one decimal is scaled to 234.5, rounded to 235 and gives
// 23.5.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace cipherdesk::cli

namespace cipherdesk::cli {

JsonAroundResult json_around_result(QJsonObject document)
{
    // Outside its strings a JSON text is plain, and inside them every quote is escaped:
    // the empty result's key and value are found only where they stand.
    document.insert(QStringLiteral("result"), QString());
    const QByteArray json = explain_writer::compact_json(document);
    const QByteArray field = "\"result\":\"";
    // The search includes both quotes of the empty value, but the cut falls between them. For
    // {"result":""} the match is at 1 and the field has 10 characters, so `before` is the first 11
    // and `after` starts with the closing quote.
    const int at = json.indexOf(field + '"') + field.size();
    return {json.left(at), json.mid(at) + '\n'};
}

// The work holds `stream` by reference, so the stream must outlive it; `after` is copied. Both
// steps share one buffer through the shared pointer.
Invocation::PieceWork json_result_work(Utf8Stream &stream, const QByteArray &after)
{
    // One buffer for the engine's pieces, kept between them.
    auto piece_out = std::make_shared<QByteArray>();
    auto escaped = [piece_out](QByteArray &out) {
        explain_writer::append_json_string_content(
            std::string_view(piece_out->constData(), static_cast<std::size_t>(piece_out->size())),
            out);
        // Without emptying the buffer, the next piece would write this one again.
        piece_out->resize(0);
    };
    Invocation::PieceWork work{
        [&stream, piece_out, escaped](std::string_view piece, QByteArray &out) {
            stream.feed(piece, *piece_out);
            escaped(out);
            return std::optional<QString>();
        },
        [&stream, piece_out, escaped, after](QByteArray &out) {
            // What finish adds is still part of the string, so it is escaped before `after` closes
            // it.
            stream.finish(*piece_out);
            escaped(out);
            out += after;
            return std::optional<QString>();
        }};
    // `after`, as json_around_result makes it, already ends in a newline.
    work.newline = false;
    return work;
}

// `document` is a copy, so the caller's stays as it was; an "ok" or "message" already in it is
// replaced.
int analysis_failure(Invocation &call, bool json, QJsonObject document, const QString &message)
{
    if (json) {
        document.insert(QStringLiteral("ok"), false);
        document.insert(QStringLiteral("message"), message);
        write_json_line(call, document);
    }
    return call.fail(message);
}

}  // namespace cipherdesk::cli
