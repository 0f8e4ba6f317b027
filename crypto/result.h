// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crypto layer's results are the engines' own result type.

#include "ciphers/result.h"

namespace cipherdesk::crypto {

using cipherdesk::Error;
using cipherdesk::Message;
using cipherdesk::Result;

}  // namespace cipherdesk::crypto
