// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

namespace cipherdesk::cli {

const std::vector<Command> &commands()
{
    static const std::vector<Command> all{enigma_command(), learn_command(),  aes_command(),
                                          rsa_command(),    caesar_command(), morse_command(),
                                          binary_command()};
    return all;
}

}  // namespace cipherdesk::cli
