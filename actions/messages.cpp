// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/messages.h"

namespace cipherdesk::actions {

Message error_message(const QString &description)
{
    return Message{QStringLiteral("ERROR: ") + description};
}

}  // namespace cipherdesk::actions
