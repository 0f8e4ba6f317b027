// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/text.h"
#include "cli/cli.h"

#include <cstring>
#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    // Help fills a terminal's width; on a pipe it keeps the library's 80 columns.
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        cipherdesk::cli::set_help_width(size.ws_col);
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        auto arg = cipherdesk::decode_utf8_strict(QByteArray(argv[i], int(std::strlen(argv[i]))));
        if (!arg) {
            std::cerr << "cipherdesk-cli: argument " << i << " is not valid UTF-8\n";
            return cipherdesk::cli::kUsage;
        }
        args.append(*arg);
    }
    // Standard input and output are read and written directly in large pieces.
    cipherdesk::cli::FdInput input(STDIN_FILENO);
    cipherdesk::cli::FdOutput output(STDOUT_FILENO);
    return cipherdesk::cli::run(args, input, output, std::cerr);
}
