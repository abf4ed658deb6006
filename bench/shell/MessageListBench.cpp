// The main window's message list with 65,000 messages: filled and painted once (offscreen),
// and sorted by a column click.
#include "AppGlobals.h"
#include "BenchTagDatabase.h"
#include "MessageListView.h"
#include "MainView.h"
#include "LumicadeApp.h"
#include "MessageBox.h"
#include "QtBenchMain.h"

#include <QHeaderView>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Setup {
    Setup() {
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        FillBenchTagDatabase();
        for (int n = 1; n <= 65000; ++n) {
            Message m;
            m.number = static_cast<uint16_t>(n);
            m.triggerTag = 1 + (n * 7) % 10000;
            m.condition = static_cast<uint32_t>(n % 6);
            m.activeLine.SetText("Message " + std::to_string((n * 7919) % 65000) + " on line one");
            m.inactiveLine.SetText("Inactive " + std::to_string(n));
            theApp.Project().Messages().Add(m);
        }
        view.resize(1280, 760);
        view.OnInitialUpdate(theApp.Project());
        view.show();
        QApplication::processEvents();
    }
    MainView view;
};

// Made at the first run; its window goes before the application does.
Setup& TheSetup() {
    static std::unique_ptr<Setup> setup;
    if (!setup) {
        setup = std::make_unique<Setup>();
        BeforeTheApplicationEnds().push_back([] { setup.reset(); });
    }
    return *setup;
}

void BM_FillAndPaint(benchmark::State& state) {
    Setup& s = TheSetup();
    MessageListView* list = s.view.Messages();
    for (auto _ : state) {
        list->FillRows();
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
    state.counters["rows"] = list->model()->rowCount();
}

void BM_SortByColumn(benchmark::State& state) {
    Setup& s = TheSetup();
    MessageListView* list = s.view.Messages();
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        emit list->horizontalHeader()->sectionClicked(column);
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
}

} // namespace

BENCHMARK(BM_FillAndPaint)->Unit(benchmark::kMillisecond);
// Message number, tag name, active text.
BENCHMARK(BM_SortByColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
