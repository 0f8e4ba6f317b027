// SPDX-License-Identifier: GPL-3.0-or-later
// Time from process start to the main window shown, offscreen. Each iteration starts a
// fresh process of this same binary, which runs the program's own start-up code (the
// one cipherdesk's main runs) and reports the moment its main window is exposed.
#include "app/application.h"
#include "app/menu_window.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

static std::string g_self;

static int run_child(int argc, char **argv)
{
    cipherdesk::prepare_gui_process();
    QApplication app(argc, argv);
    cipherdesk::MenuWindow window;
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (write(1, "shown\n", 6) != 6)
        return 1;
    _exit(0);  // the measurement ends here; tearing down is not start-up
}

static void BM_StartToMainWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        int pipefd[2];
        if (pipe(pipefd) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipefd[1], 1);
            close(pipefd[0]);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(g_self.c_str(), g_self.c_str(), "--child", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(pipefd[1]);
        char buffer[16] = {};
        const ssize_t got = read(pipefd[0], buffer, sizeof buffer);
        const auto shown = std::chrono::steady_clock::now();
        close(pipefd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got <= 0 || std::strncmp(buffer, "shown", 5) != 0) {
            state.SkipWithError("the child did not show its window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}
BENCHMARK(BM_StartToMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return run_child(argc, argv);
    g_self = "/proc/self/exe";
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0)
        g_self.assign(path, static_cast<std::size_t>(n));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
