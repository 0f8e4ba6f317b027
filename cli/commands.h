// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One function per method, each defined in its own cmd_*.cpp file.

#include "cli/cli.h"

namespace cipherdesk::cli {

Command enigma_command();
Command enigma_break_command();
Command enigma_merge_command();
Command aes_command();
Command rsa_command();
Command learn_command();
Command caesar_command();
Command morse_command();
Command binary_command();
Command caesar_break_command();
Command stats_command();
Command identify_command();

}  // namespace cipherdesk::cli
