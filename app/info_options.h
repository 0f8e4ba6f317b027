// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ciphers/result.h"
#include "windows/lab/lab_window.h"

#include <optional>

namespace cipherdesk {

// What `--lab [TAB]` asks for: no Lab (no --lab), the tab to open it on (the first tab
// when no name follows), or the message for a name that is not a tab's.
Result<std::optional<ui::LabTab>, Message> requested_lab_tab(int argc, const char *const *argv);

// Answers `cipherdesk --help` and `cipherdesk --version` on standard output before any
// application object exists, so that both work without a display. Returns the exit
// status when one of them was given, nothing when the program should start; an unknown
// `--lab` tab is told on standard error with status 2.
std::optional<int> answer_info_options(int argc, const char *const *argv);

}  // namespace cipherdesk
