// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/analysis_output.h"

#include "actions/analysis_actions.h"
#include "cli/explain_writer.h"

#include <cmath>

namespace cipherdesk::cli {

OptionSpec language_option()
{
    return {QStringLiteral("--lang"), QStringLiteral("en|de"),
            QStringLiteral("the language to score against (default: en); de-wartime is German "
                           "as wartime messages wrote it")};
}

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

QString language_title(analysis::Language language)
{
    return language == analysis::Language::English ? QStringLiteral("English")
                                                   : QStringLiteral("German");
}

void write_json_line(Invocation &call, const QJsonObject &document)
{
    call.write_raw(explain_writer::compact_json(document) + '\n');
}

double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace cipherdesk::cli

namespace cipherdesk::cli {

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
