// Time of one full scan of the program's plug-in folder: load every plug-in, ask it who it
// is, free it, drop older revisions and look up the marquee-side driver files.
#include "AppGlobals.h"
#include "PluginRegistry.h"

#include <benchmark/benchmark.h>

static void BM_ScanPluginFolder(benchmark::State& state)
{
    g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
    g_strPlcDriverFolder = std::string(LUMICADE_PLUGIN_DIR) + "../PLC_Drivers/";
    std::size_t found = 0;
    for (auto _ : state) {
        PluginRegistry registry;
        found = registry.GetEntries().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["plugins"] = static_cast<double>(found);
}
// The first scan of the process pays for loading the plug-ins' dependencies: the start-up
// case. The repeated scans after it show the cost of the scan itself.
BENCHMARK(BM_ScanPluginFolder)->Name("FirstScan")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPluginFolder)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
