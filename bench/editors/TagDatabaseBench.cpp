// The Tag Database dialog on a 30,000-tag database (10,000 internal, 15,000 Dogwood PLC tags,
// 5,000 expressions): from the command's copy of the tags to the first paint of the list,
// plain and sorted by address.
#include "AppGlobals.h"
#include "LumicadeApp.h"
#include "BenchTagDatabase.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PluginRegistry.h"
#include "PlcSelection.h"
#include "PlcTagServices.h"
#include "QtBenchMain.h"
#include "TagDatabaseDialog.h"
#include "TagSort.h"
#include "TagFile.h"

#include <QTableView>

#include <memory>
#include <benchmark/benchmark.h>

namespace {

struct Setup {
    Setup() {
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        plcs = NewPlcSet();
        loaded = LoadPlcSet(plcs, 20, 8, 0, 0);
        services = new PlcTagServices(plcs);
        SetTagPlcInfo(services);
        SetTagAddressService(services);
        // Saved and loaded once, so that the PLC tags carry the plug-in's address texts.
        FillBenchTagDatabase();
        const std::string path = PrivateTempFolder() + "bench_tagdb.mtd";
        ModelResult report;
        loaded = loaded && TagFile(ProjectTags()).SaveTagDatabase(path).Ok() &&
                 TagFile(ProjectTags()).LoadTagDatabase(path, false, nullptr, report);
    }
    PlcDetailsList* plcs = nullptr;
    PlcTagServices* services = nullptr;
    bool loaded = false;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void OpenToFirstPaint(benchmark::State& state, bool sortByAddress) {
    Setup& s = TheSetup();
    if (!s.loaded) {
        state.SkipWithError("Dogwood did not load");
        return;
    }
    for (auto _ : state) {
        auto dialog = std::make_unique<TagDatabaseDialog>(theApp.Project());
        dialog->Tags().LoadWorkingCopy();
        dialog->OnInitDialog();
        dialog->show();
        if (sortByAddress)
            dialog->SortList(kSortKeyAddress);
        benchmark::DoNotOptimize(dialog->List()->viewport()->grab());
        state.PauseTiming(); // closing the dialog is not part of the figure
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["tags"] = static_cast<double>(ProjectTags().size());
}

void BM_OpenToFirstPaint(benchmark::State& state) {
    OpenToFirstPaint(state, false);
}

void BM_OpenSortByAddressToFirstPaint(benchmark::State& state) {
    OpenToFirstPaint(state, true);
}

} // namespace

BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSortByAddressToFirstPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
