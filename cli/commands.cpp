// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

namespace cipherdesk::cli {

const std::vector<Command> &commands()
{
    // A method may have several commands, each with its own actions (caesar encrypt|decrypt,
    // caesar break).
    static const std::vector<Command> all{
        enigma_command(), enigma_break_command(), enigma_merge_command(), learn_command(),
        aes_command(),    rsa_command(),          caesar_command(),       caesar_break_command(),
        morse_command(),  binary_command(),       stats_command(),        identify_command()};
    return all;
}

}  // namespace cipherdesk::cli
