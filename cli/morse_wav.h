// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `morse encode --wav FILE [--wpm N] [--tone HZ]`: the sound of the encoded text as a
// WAV file, beside the result on standard output.

#include "cli/cli.h"

#include <vector>

namespace cipherdesk::cli {

// The options --wav, --wpm and --tone.
std::vector<OptionSpec> morse_wav_options();

// True when the command line names any of them; run_morse_wav then does the whole run.
bool wants_morse_wav(const Invocation &call);

// Checks the options, writes the WAV file and then the result. Refused options or a
// sound too long for the format leave no file and no result.
int run_morse_wav(Invocation &call);

}  // namespace cipherdesk::cli
