// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/ossl.h"

#include <QStringList>

#include <openssl/err.h>

namespace cipherdesk::crypto {

ErrorQueueScope::ErrorQueueScope()
{
    ERR_clear_error();
}

ErrorQueueScope::~ErrorQueueScope()
{
    ERR_clear_error();
}

QString take_openssl_error(const QString &context)
{
    // A failing call often queues the same reason more than once as it unwinds through
    // the layers; a few distinct reasons are enough to say what went wrong.
    constexpr int kMaxReasons = 3;
    QStringList reasons;
    const char *data = nullptr;
    int flags = 0;
    while (const unsigned long code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags)) {
        const char *reason = ERR_reason_error_string(code);
        QString text =
            reason ? QString::fromUtf8(reason) : QStringLiteral("error code %1").arg(code, 0, 16);
        // Extra data is text that OpenSSL itself wrote about the call (an input type, a
        // provider name), never the data being worked on.
        if (data && (flags & ERR_TXT_STRING) && *data)
            text += QStringLiteral(" (%1)").arg(QString::fromUtf8(data));
        if (!reasons.contains(text) && reasons.size() < kMaxReasons)
            reasons.append(text);
    }
    ERR_clear_error();
    if (reasons.isEmpty())
        return context;
    return context + QStringLiteral(": ") + reasons.join(QStringLiteral("; "));
}

}  // namespace cipherdesk::crypto
