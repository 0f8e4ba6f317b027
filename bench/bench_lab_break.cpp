// SPDX-License-Identifier: GPL-3.0-or-later
// The Lab's Break Enigma tab against cipherdesk-cli on the same search: our rotor machine
// broken from 200 letters (nothing known, 2 threads, seed 1, stopped after LAB_BENCH_SECONDS,
// default 8), the Lab driven offscreen through its own button and event loop, the CLI run as
// a process with --explain=json, one after the other in each of 4 rounds. Reports each one's
// trials a second and their ratio (the goal: the Lab within 10% of the CLI) and, for the Lab,
// the longest wait of a 10 ms timer on the GUI thread while the search runs and the longest
// time any one event took to deliver (the window's responsiveness: no event should be held
// up for more than 50 ms; the timer's wait also counts the time the system gave the GUI
// thread no core).

#include "ciphers/enigma.h"
#include "windows/lab/lab_window.h"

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
#include <optional>
#include <vector>

using namespace cipherdesk;

namespace {

// The application, timing every event it delivers: the longest is how long the window was
// kept from answering by the program's own work.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        longest_ms = std::max(longest_ms, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        return done;
    }
    double longest_ms = 0;
};

TimingApplication *g_app = nullptr;
double g_lab_rate = 0;
double g_cli_rate = 0;
double g_ratio = 0;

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

struct LabRun {
    double rate = 0;           // trials a second
    double longest_wait = 0;   // ms, of the 10 ms timer
    double longest_event = 0;  // ms, the longest event delivered while the search ran
};

std::optional<LabRun> lab_run()
{
    ui::LabWindow *lab = ui::open_lab(ui::LabTab::BreakEnigma);
    lab->text_under_study->setPlainText(challenge());
    ui::BreakTab *tab = lab->break_tab;
    tab->language_box->setCurrentText(QStringLiteral("English (en)"));
    tab->threads_box->setValue(2);
    tab->seed_box->setValue(1);
    tab->seconds_box->setValue(limit_seconds());
    LabRun run;
    QElapsedTimer since;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.longest_wait =
            std::max(run.longest_wait, static_cast<double>(since.nsecsElapsed()) / 1e6);
        since.restart();
    });
    QEventLoop loop;
    QObject::connect(tab->worker(), &ui::SearchWorker::finished, &loop, &QEventLoop::quit);
    // The window's first layout and paint are done before the search, and not counted.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    since.start();
    tick.start();
    g_app->longest_ms = 0;
    tab->start_break();
    loop.exec();
    run.longest_event = g_app->longest_ms;
    tick.stop();
    std::optional<LabRun> out;
    if (const auto &found = tab->found()) {
        run.rate = static_cast<double>(found->trials) / found->seconds;
        out = run;
    }
    lab->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
}

std::optional<double> cli_run()
{
    QProcess cli;
    cli.start(QStringLiteral(CIPHERDESK_CLI_PATH),
              {QStringLiteral("enigma"), QStringLiteral("break"), QStringLiteral("--lang"),
               QStringLiteral("en"), QStringLiteral("--threads"), QStringLiteral("2"),
               QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--seconds"),
               QString::number(limit_seconds()), QStringLiteral("--explain=json"),
               QStringLiteral("--text"), challenge()});
    if (!cli.waitForFinished(600000) || cli.exitCode() != 0)
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    return json.value(QStringLiteral("trials")).toDouble() /
           json.value(QStringLiteral("seconds")).toDouble();
}

// Each iteration runs the Lab's search and the CLI's one after the other, so that a busy
// spell on the shared machine falls on both alike.
void BM_LabAgainstCli(benchmark::State &state)
{
    std::vector<double> lab_rates;
    std::vector<double> cli_rates;
    std::vector<double> ratios;
    double longest_wait = 0;
    double longest_event = 0;
    for (auto _ : state) {
        const std::optional<LabRun> lab = lab_run();
        const std::optional<double> cli = cli_run();
        if (!lab || !cli) {
            state.SkipWithError("a search failed");
            return;
        }
        lab_rates.push_back(lab->rate);
        cli_rates.push_back(*cli);
        ratios.push_back(lab->rate / *cli);
        longest_wait = std::max(longest_wait, lab->longest_wait);
        longest_event = std::max(longest_event, lab->longest_event);
        state.SetIterationTime(2 * limit_seconds());
    }
    state.counters["lab_trials_per_second"] = median(lab_rates);
    state.counters["cli_trials_per_second"] = median(cli_rates);
    state.counters["lab_over_cli"] = median(ratios);
    state.counters["longest_timer_wait_ms"] = longest_wait;
    state.counters["longest_event_ms"] = longest_event;
    g_lab_rate = median(lab_rates);
    g_cli_rate = median(cli_rates);
    g_ratio = median(ratios);
}
BENCHMARK(BM_LabAgainstCli)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(4);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    g_app = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_lab_rate > 0 && g_cli_rate > 0)
        std::printf("Trials a second, medians: Lab %.0f, CLI %.0f; median of the runs' ratios "
                    "Lab / CLI %.3f (goal: at least 0.90)\n",
                    g_lab_rate, g_cli_rate, g_ratio);
    return 0;
}
