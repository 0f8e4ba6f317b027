// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/analysis_actions.h"
#include "bench_support.h"

using namespace cipherdesk;

namespace {
void BM_Stats(benchmark::State &state)
{
    const QString text = bench::mixed_text(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(actions::text_statistics(text, analysis::Language::English));
}
BENCHMARK(BM_Stats)->Unit(benchmark::kMillisecond);
void BM_Caesar(benchmark::State &state)
{
    const QString text = bench::mixed_text(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(actions::break_caesar_text(text, analysis::Language::English));
}
BENCHMARK(BM_Caesar)->Unit(benchmark::kMillisecond);
void BM_Identify(benchmark::State &state)
{
    const QString text = bench::mixed_text(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(actions::identify_text(text));
}
BENCHMARK(BM_Identify)->Unit(benchmark::kMillisecond);
}  // namespace
CIPHERDESK_BENCH_GUI_MAIN()
