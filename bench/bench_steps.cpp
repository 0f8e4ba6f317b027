// SPDX-License-Identifier: GPL-3.0-or-later
// The Steps windows, offscreen: opening one after an action on a full 32,767-letter Enigma
// field and on 100 KB of Caesar text (the steps traced, the table and drawing laid out and
// painted), and moving to the next letter with the drawing painted again.
#include "bench_support.h"
#include "windows/enigma_steps.h"
#include "windows/enigma_window.h"
#include "windows/steps_view_common.h"
#include "windows/steps_window.h"
#include "windows/text_cipher_windows.h"

#include <QPushButton>

using namespace cipherdesk;

namespace {

// Delivers the events already queued, such as posted layout and paint requests, so that they
// finish at this point and not at some later one.
void settle()
{
    QApplication::processEvents();
}

// Opens the Steps window after each press, timing the opening only.
void open_after_presses(benchmark::State &state, QWidget *window, QPushButton *action)
{
    // The loop below uses both pointers unchecked, so a missing one ends the benchmark here with
    // an error.
    auto *entry = window->findChild<ui::StepsEntry *>();
    if (!entry || !action) {
        state.SkipWithError("no Steps entry or action button");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // There may be no Steps window before the first opening. Hiding an earlier one means
        // show_steps has to show it again.
        if (entry->steps_window())
            entry->steps_window()->hide();
        // The press and the events it queues are dealt with while the clock is stopped, so none of
        // that work leaks into the opening's time.
        action->click();
        settle();
        state.ResumeTiming();
        entry->show_steps();
        entry->steps_window()->repaint();
        settle();
    }
}

// Compares the whole label and returns the first match, or null if no button has that text.
QPushButton *button(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void BM_OpenEnigmaStepsFullField(benchmark::State &state)
{
    EnigmaApp window(nullptr);
    button(&window, QStringLiteral("Set Settings"))->click();
    window.input_text->setText(bench::machine_letters(32767));
    open_after_presses(state, &window, button(&window, QStringLiteral("Encrypt")));
    state.counters["letters"] = 32767;
}

void BM_OpenCaesarSteps100KB(benchmark::State &state)
{
    CaesarEncryptMenu window(nullptr);
    window.show();
    window.plaintext_input->setPlainText(bench::mixed_text(100 * 1000));
    window.key_input->setPlainText(QStringLiteral("3"));
    open_after_presses(state, &window, button(&window, QStringLiteral("Encrypt")));
}

void BM_EnigmaLetterMove(benchmark::State &state)
{
    EnigmaApp window(nullptr);
    button(&window, QStringLiteral("Set Settings"))->click();
    window.input_text->setText(bench::machine_letters(32767));
    button(&window, QStringLiteral("Encrypt"))->click();
    auto *entry = window.findChild<ui::StepsEntry *>();
    // Opened once, ahead of the loop, so that an iteration holds only the move and its painting.
    entry->show_steps();
    settle();
    auto *stepper = entry->steps_window()->findChild<ui::RowStepper *>();
    auto *drawing = entry->steps_window()->findChild<ui::RotorPathDrawing *>();
    if (!stepper || !drawing) {
        state.SkipWithError("no stepper or drawing");
        return;
    }
    int row = 0;
    for (auto _ : state) {
        // Steps forward and wraps round: with 3 rows the moves go to 1, 2, 0, 1.
        row = (row + 1) % stepper->count();
        stepper->set_current(row);
        drawing->repaint();
        // An item view draws its cells on its viewport, so that is the widget to repaint.
        entry->steps_window()->findChild<QTableView *>()->viewport()->repaint();
    }
}

}  // namespace

BENCHMARK(BM_OpenEnigmaStepsFullField)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenCaesarSteps100KB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EnigmaLetterMove)->Unit(benchmark::kMillisecond);

CIPHERDESK_BENCH_GUI_MAIN()
