// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace cipherdesk {

// Answers `cipherdesk --help` and `cipherdesk --version` on standard output before any
// application object exists, so that both work without a display. Returns the exit
// status when one of them was given, nothing when the program should start.
std::optional<int> answer_info_options(int argc, const char *const *argv);

}  // namespace cipherdesk
