// SPDX-License-Identifier: GPL-3.0-or-later
// The Lab's Break Enigma tab against cipherdesk-cli on the same search: our rotor machine
// broken from 200 letters (nothing known, 2 threads, seed 1, stopped after LAB_BENCH_SECONDS,
// default 8), the Lab driven offscreen through its own button and event loop, the CLI run as
// a process with --explain=json. Reports each one's trials a second (the goal: the Lab within
// 10% of the CLI) and, for the Lab, the longest wait of a 10 ms timer on the GUI thread while
// the search runs (the window's responsiveness).

#include "ciphers/enigma.h"
#include "windows/lab_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace cipherdesk;

namespace {

double g_lab_rate = 0;
double g_cli_rate = 0;

double limit_seconds()
{
    const QByteArray given = qgetenv("LAB_BENCH_SECONDS");
    const double read = given.isEmpty() ? 8.0 : given.toDouble();
    return read > 0 ? read : 8.0;
}

QString challenge()
{
    const QString plain = QStringLiteral(
        "THE LIGHTHOUSE KEEPER WROTE IN HIS BOOK EVERY EVENING ABOUT THE WIND AND THE SHIPS "
        "THAT PASSED THE ROCKS BEFORE DARK SOME NIGHTS THE FOG CAME DOWN SO THICK THAT HE "
        "COULD NOT SEE THE LAMP ABOVE HIS HEAD AND THEN HE RANG THE BELL UNTIL MORNING");
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("IV"), QStringLiteral("II"), QStringLiteral("V")},
                                QStringLiteral("C"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM FW GY HR JT LU").split(u' '));
    return machine.encrypt_text(plain);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_LabBreakTab(benchmark::State &state)
{
    std::vector<double> rates;
    double longest_wait = 0;
    for (auto _ : state) {
        ui::LabWindow *lab = ui::open_lab(ui::LabTab::BreakEnigma);
        lab->text_under_study->setPlainText(challenge());
        ui::BreakTab *tab = lab->break_tab;
        tab->language_box->setCurrentIndex(2);  // English
        tab->threads_box->setValue(2);
        tab->seed_box->setValue(1);
        tab->seconds_box->setValue(limit_seconds());
        QElapsedTimer since;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest_wait = std::max(longest_wait, since.nsecsElapsed() / 1e6);
            since.restart();
        });
        QEventLoop loop;
        QObject::connect(tab->worker(), &ui::SearchWorker::finished, &loop, &QEventLoop::quit);
        since.start();
        tick.start();
        tab->start_break();
        loop.exec();
        tick.stop();
        if (!tab->found()) {
            state.SkipWithError("the Lab's search found nothing");
            return;
        }
        const actions::BreakFound &found = *tab->found();
        rates.push_back(static_cast<double>(found.trials) / found.seconds);
        state.SetIterationTime(found.seconds);
        lab->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g_lab_rate = median(rates);
    state.counters["trials_per_second"] = g_lab_rate;
    state.counters["longest_timer_wait_ms"] = longest_wait;
}

void BM_CliBreak(benchmark::State &state)
{
    std::vector<double> rates;
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(CIPHERDESK_CLI_PATH),
                  {QStringLiteral("enigma"), QStringLiteral("break"), QStringLiteral("--lang"),
                   QStringLiteral("en"), QStringLiteral("--threads"), QStringLiteral("2"),
                   QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--seconds"),
                   QString::number(limit_seconds()), QStringLiteral("--explain=json"),
                   QStringLiteral("--text"), challenge()});
        if (!cli.waitForFinished(600000) || cli.exitCode() != 0) {
            state.SkipWithError("cipherdesk-cli enigma break failed");
            return;
        }
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        const double trials = json.value(QStringLiteral("trials")).toDouble();
        const double seconds = json.value(QStringLiteral("seconds")).toDouble();
        rates.push_back(trials / seconds);
        state.SetIterationTime(seconds);
    }
    g_cli_rate = median(rates);
    state.counters["trials_per_second"] = g_cli_rate;
}

BENCHMARK(BM_LabBreakTab)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_CliBreak)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_lab_rate > 0 && g_cli_rate > 0)
        std::printf("Lab / CLI trials a second: %.0f / %.0f = %.3f (goal: at least 0.90)\n",
                    g_lab_rate, g_cli_rate, g_lab_rate / g_cli_rate);
    return 0;
}
