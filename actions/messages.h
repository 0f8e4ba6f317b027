// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The actions of every method, one function each, between the engines and the two front
// ends (the windows and cipherdesk-cli): the texts of the boxes in, the result or the
// message to show out, and the steps when asked for. This file holds what they share.

#include "crypto/result.h"

#include <QString>

namespace cipherdesk::actions {

using crypto::Message;
using crypto::Result;

// What an action gives: its result, or the message to show exactly as it stands.
using Outcome = Result<QString, Message>;

// The one place where a failure's description becomes a message: "ERROR: " before it.
Message error_message(const QString &description);

}  // namespace cipherdesk::actions
