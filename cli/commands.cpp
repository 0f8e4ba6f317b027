#include "cli/commands.h"

namespace cipherdesk::cli {

const std::vector<Command> &commands()
{
    static const std::vector<Command> all{enigma_command(), learn_command(), aes_command(),
                                          rsa_command()};
    return all;
}

}  // namespace cipherdesk::cli
