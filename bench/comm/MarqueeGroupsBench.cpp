// The Marquee Database dialog on a chain of groups (each group holding the next, the last one
// marquee), 2,000 and 8,000 entries: the dialog from its making to the first paint of its
// list, and the address texts it shows, taken entry by entry and for the whole table at once.
#include "MarqueeComGroupDlg.h"
#include "MarqueeDatabase.h"
#include "QtBenchMain.h"

#include <QTableWidget>

#include <memory>
#include <benchmark/benchmark.h>

namespace {

std::vector<MarqueeComGroup> Chain(int groups) {
    std::vector<MarqueeComGroup> table(static_cast<size_t>(groups) + 1);
    for (int id = 1; id <= groups; ++id) {
        table[size_t(id - 1)].id = id;
        table[size_t(id - 1)].name = "Group " + std::to_string(id);
        table[size_t(id - 1)].members = {id + 1};
    }
    table.back().id = groups + 1;
    table.back().name = "Marquee";
    return table;
}

void BM_OpenDialogToFirstPaint(benchmark::State& state) {
    std::vector<MarqueeComGroup> table = Chain(int(state.range(0)));
    for (auto _ : state) {
        auto dialog = std::make_unique<MarqueeComGroupDlg>();
        dialog->m_pTable = &table;
        dialog->show();
        benchmark::DoNotOptimize(dialog->m_list->viewport()->grab());
        state.PauseTiming(); // closing the dialog is not part of the figure
        dialog.reset();
        state.ResumeTiming();
    }
}

// What the dialog did before it took the texts of the whole table at once.
void BM_AddressTextEntryByEntry(benchmark::State& state) {
    const std::vector<MarqueeComGroup> table = Chain(int(state.range(0)));
    for (auto _ : state)
        for (const MarqueeComGroup& entry : table)
            benchmark::DoNotOptimize(entry.GetAddressText(table));
}

void BM_AddressTextsOfTheTable(benchmark::State& state) {
    const std::vector<MarqueeComGroup> table = Chain(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetAddressTexts(table));
}

} // namespace

BENCHMARK(BM_OpenDialogToFirstPaint)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddressTextEntryByEntry)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AddressTextsOfTheTable)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
