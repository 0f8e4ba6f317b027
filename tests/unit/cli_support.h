// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives the command-line tool in process, through string streams.

#include "cli/cli.h"

#include <QByteArray>
#include <QStringList>

#include <sstream>

namespace cipherdesk::testing {

struct CliResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// With `as_file`, standard input is read as a file is: a command may read it twice.
inline CliResult run_cli(const QStringList &args, const QByteArray &input = QByteArray(),
                         bool as_file = false)
{
    std::istringstream in(input.toStdString());
    std::ostringstream out, err;
    CliResult result;
    result.status = as_file ? cli::run_on_file(args, in, out, err) : cli::run(args, in, out, err);
    result.out = QByteArray::fromStdString(out.str());
    result.err = QByteArray::fromStdString(err.str());
    return result;
}

inline CliResult run_cli_on_file(const QStringList &args, const QByteArray &input)
{
    return run_cli(args, input, true);
}

}  // namespace cipherdesk::testing
