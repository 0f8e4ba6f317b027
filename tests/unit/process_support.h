// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a built program as a user would from a shell: arguments, standard input from
// bytes, standard output and standard error captured, exit status returned. A program
// that has not ended within its time limit is killed, so that a tool stuck on a prompt
// fails its test at once instead of holding the suite up until ctest gives up.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cipherdesk::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    bool timed_out = false;
    QByteArray out;
    QByteArray err;
};

inline ProcessResult run_program(const QString &program, const QStringList &args,
                                 const QByteArray &input = QByteArray(),
                                 const QString &working_dir = QString(),
                                 std::chrono::seconds time_limit = std::chrono::seconds(120))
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
    if (pid < 0)
        return result;
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    for (;;) {
        const pid_t ended = waitpid(pid, &wstatus, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0)
            return result;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            result.timed_out = true;
            ADD_FAILURE() << program.toStdString() << " did not end within " << time_limit.count()
                          << " s and was killed";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    QFile out(out_path), err(err_path);
    if (out.open(QIODevice::ReadOnly))
        result.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        result.err = err.readAll();
    return result;
}

// The same with standard input through a pipe, as `cat file | program` gives it, for
// programs that read a file and a pipe differently.
inline ProcessResult run_program_on_pipe(const QString &program, const QStringList &args,
                                         const QByteArray &input = QByteArray())
{
    return run_program(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), QStringLiteral("cat | \"$0\" \"$@\""), program} + args,
        input);
}

}  // namespace cipherdesk::testing
