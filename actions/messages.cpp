// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/messages.h"

#include "ciphers/utf8.h"

#include <optional>
#include <utility>

namespace cipherdesk::actions {

Message error_message(const QString &description)
{
    return Message{QStringLiteral("ERROR: ") + description};
}

Result<QByteArray> encode_text(const QString &text, const QString &what)
{
    if (!utf8_length(text))
        return Error{result_too_long_message()};
    if (std::optional<QByteArray> bytes = encode_utf8_strict(text))
        return std::move(*bytes);
    return Error{what + QStringLiteral(" holds a lone surrogate, which UTF-8 cannot encode")};
}

}  // namespace cipherdesk::actions
