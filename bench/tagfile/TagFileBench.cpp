// A 30,000-tag database (10,000 internal, 15,000 Dogwood PLC tags, 5,000 expressions):
// save, load and sort by address, against the raw write and read of the file's bytes.
#include "AppGlobals.h"
#include "BenchTagDatabase.h"
#include "FileUtil.h"
#include "PlcDllRegistry.h"
#include "PlcSelection.h"
#include "PlcTagServices.h"
#include "TagDialogUtilities.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

struct Setup {
    Setup() {
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        plcs = NewPlcSet();
        loaded = LoadPlcSet(plcs, 20, 8, 0, 0);
        services = new CPlcTagServices(plcs);
        SetTagPlcInfo(services);
        SetTagAddressService(services);
        path = PrivateTempFolder() + "bench.mtd";
        rawPath = PrivateTempFolder() + "raw.mtd";
        Build();
        CTagDialogUtilities tags;
        saved = tags.SaveTagDatabase(path);
        ReadWholeFile(path, bytes);
    }

    void Build() { FillBenchTagDatabase(); }

    CPlcDetailsList* plcs = nullptr;
    CPlcTagServices* services = nullptr;
    bool loaded = false;
    bool saved = false;
    std::string path;
    std::string rawPath;
    std::string bytes;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_SaveTagDatabase(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.loaded || !s.saved) {
        state.SkipWithError("Dogwood did not load");
        return;
    }
    CTagDialogUtilities tags;
    tags.LoadTagDatabase(s.path, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(tags.SaveTagDatabase(s.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void BM_LoadTagDatabase(benchmark::State& state) {
    Setup& s = TheSetup();
    CTagDialogUtilities tags;
    for (auto _ : state)
        benchmark::DoNotOptimize(tags.LoadTagDatabase(s.path, false));
    state.counters["tags"] = static_cast<double>(g_TagDatabase.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void BM_RawWrite(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(s.rawPath, s.bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void BM_RawRead(benchmark::State& state) {
    Setup& s = TheSetup();
    std::string bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(s.path, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void BM_SortByAddress(benchmark::State& state) {
    Setup& s = TheSetup();
    CTagDialogUtilities tags;
    tags.LoadTagDatabase(s.path, false);
    std::mt19937 random(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(g_TagDatabase.begin(), g_TagDatabase.end(), random);
        state.ResumeTiming();
        tags.SortTags("TagAddress", false, true);
    }
}

} // namespace

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTagDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTagDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByAddress)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
