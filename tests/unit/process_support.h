// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a built program as a user would from a shell: arguments, standard input from
// bytes, standard output and standard error captured, exit status returned.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace cipherdesk::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    QByteArray out;
    QByteArray err;
};

inline ProcessResult run_program(const QString &program, const QStringList &args,
                                 const QByteArray &input = QByteArray(),
                                 const QString &working_dir = QString())
{
    ProcessResult result;
    QTemporaryDir dir;
    const QString in_path = dir.filePath(QStringLiteral("in"));
    const QString out_path = dir.filePath(QStringLiteral("out"));
    const QString err_path = dir.filePath(QStringLiteral("err"));
    {
        QFile in(in_path);
        if (!in.open(QIODevice::WriteOnly) || in.write(input) != input.size())
            return result;
    }
    std::vector<std::string> argv_storage{program.toStdString()};
    for (const QString &arg : args)
        argv_storage.push_back(arg.toStdString());
    std::vector<char *> argv;
    for (std::string &arg : argv_storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(in_path.toLocal8Bit().constData(), O_RDONLY);
        const int out =
            open(out_path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err =
            open(err_path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!working_dir.isEmpty() && chdir(working_dir.toLocal8Bit().constData()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid)
        return result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    QFile out(out_path), err(err_path);
    if (out.open(QIODevice::ReadOnly))
        result.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        result.err = err.readAll();
    return result;
}

}  // namespace cipherdesk::testing
