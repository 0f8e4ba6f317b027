// SPDX-License-Identifier: GPL-3.0-or-later
// The Cipher Lab on a 100 KB text, offscreen: opening it from a cipher window with "Open in
// Lab" (goal: within 300 ms, shown and painted), and each analysis tab's update after one
// keystroke in the text under study (goal for Frequencies and Caesar: within 50 ms,
// worked out and painted). Then the actions the tabs call, alone.

#include "actions/analysis_actions.h"
#include "bench_support.h"
#include "windows/lab/lab_window.h"
#include "windows/text_cipher_windows.h"

#include <QKeyEvent>

using namespace cipherdesk;

namespace {

constexpr std::size_t kTextBytes = 100000;

const QString &text_100kb()
{
    static const QString text = bench::mixed_text(kTextBytes);
    return text;
}

void close_lab()
{
    if (ui::LabWindow *lab = ui::lab_window())
        lab->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// "Open in Lab" in a Caesar decryption window (the Caesar tab) or a Morse decryption window
// (the Identify tab) holding the text; the Lab is made afresh each time, and the time runs
// until its window has been painted.
template <class W> void BM_OpenLabFromWindow100KB(benchmark::State &state)
{
    W window(nullptr);
    window.plaintext_input->setPlainText(text_100kb());
    QAction *open = window.steps_entry->lab_action();
    for (auto _ : state) {
        state.PauseTiming();
        close_lab();
        state.ResumeTiming();
        open->trigger();
        QApplication::processEvents();
        ui::lab_window()->repaint();
    }
    if (ui::lab_window()->text_under_study->toPlainText().size() != text_100kb().size())
        state.SkipWithError("the Lab did not take the window's text");
    close_lab();
}
// Registered first, so that it runs first: the first opening in a process, which also
// reads the language tables from the program's resources.
BENCHMARK_TEMPLATE(BM_OpenLabFromWindow100KB, CaesarDecryptMenu)
    ->Name("BM_OpenLabFromWindow100KB/caesar/first_in_process")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(BM_OpenLabFromWindow100KB, CaesarDecryptMenu)
    ->Name("BM_OpenLabFromWindow100KB/caesar")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_TEMPLATE(BM_OpenLabFromWindow100KB, MorseDecryptMenu)
    ->Name("BM_OpenLabFromWindow100KB/identify")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The Lab opened on a tab with the text, then each iteration one letter typed at the end
// of the text under study: the key events, the tab's refresh and its repaint.
void BM_KeystrokeOnTab100KB(benchmark::State &state)
{
    const auto tab = static_cast<ui::LabTab>(state.range(0));
    close_lab();
    ui::LabWindow *lab = ui::open_lab(tab);
    lab->text_under_study->setPlainText(text_100kb());
    lab->text_under_study->moveCursor(QTextCursor::End);
    lab->text_under_study->setFocus();
    QApplication::processEvents();
    QWidget *page = lab->tabs->currentWidget();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QApplication::sendEvent(lab->text_under_study, &press);
        QApplication::sendEvent(lab->text_under_study, &release);
        QApplication::processEvents();  // the tab's refresh, queued behind the keys
        page->repaint();
    }
    const auto letters = analysis::letters_of(lab->text_under_study->toPlainText()).size();
    if (tab == ui::LabTab::Frequencies &&
        lab->frequencies_tab->letters_box->text() != QString::number(letters))
        state.SkipWithError("the Frequencies tab did not follow the typing");
    close_lab();
}
BENCHMARK(BM_KeystrokeOnTab100KB)
    ->ArgName("tab")
    ->Arg(int(ui::LabTab::Frequencies))
    ->Arg(int(ui::LabTab::Caesar))
    ->Arg(int(ui::LabTab::Identify))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_ActionTextStatistics100KB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            actions::text_statistics(text_100kb(), analysis::Language::English));
}
BENCHMARK(BM_ActionTextStatistics100KB)->Unit(benchmark::kMillisecond);

void BM_ActionRankCaesar100KB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            actions::rank_caesar_text(text_100kb(), analysis::Language::English));
}
BENCHMARK(BM_ActionRankCaesar100KB)->Unit(benchmark::kMillisecond);

// The command-line tool's ranking, every key's decryption made, for comparison.
void BM_ActionBreakCaesar100KB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            actions::break_caesar_text(text_100kb(), analysis::Language::English));
}
BENCHMARK(BM_ActionBreakCaesar100KB)->Unit(benchmark::kMillisecond);

void BM_ActionIdentify100KB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(actions::identify_text(text_100kb()));
}
BENCHMARK(BM_ActionIdentify100KB)->Unit(benchmark::kMillisecond);

}  // namespace

CIPHERDESK_BENCH_GUI_MAIN()
