#include "ciphers/text.h"
#include "cli/cli.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        auto arg = cipherdesk::decode_utf8_strict(QByteArray(argv[i], int(std::strlen(argv[i]))));
        if (!arg) {
            std::cerr << "cipherdesk-cli: argument " << i << " is not valid UTF-8\n";
            return cipherdesk::cli::kUsage;
        }
        args.append(*arg);
    }
    return cipherdesk::cli::run(args, std::cin, std::cout, std::cerr);
}
