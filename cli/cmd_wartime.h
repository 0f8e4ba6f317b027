// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `enigma --model I|M3|M4`: the wartime machines beside the program's rotor machine, in
// cmd_wartime.cpp. The enigma command hands over to them when --model is given.

#include "cli/cli.h"

#include <optional>

namespace cipherdesk::cli {

// The enigma command with --model: the wartime machine's settings, texts and --explain.
int run_wartime_enigma(Invocation &call);

// For the enigma command without --model: a usage error for an option that only the
// wartime machine takes, or for the missing --offsets; nothing when the options are right.
std::optional<int> rotor_machine_usage(Invocation &call);

}  // namespace cipherdesk::cli
