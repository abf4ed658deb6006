// A 30,000-tag database (10,000 internal, 15,000 Dogwood PLC tags, 5,000 expressions):
// save, load and sort by address, against the raw write and read of the file's bytes.
#include "AppGlobals.h"
#include "BenchTagDatabase.h"
#include "FileUtil.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcPluginApi.h"
#include "PlcSelection.h"
#include "PluginLibrary.h"
#include "PlcTagServices.h"
#include "TagFile.h"
#include "TagDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

struct Setup {
    Setup() {
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        plcs = NewPlcSet();
        loaded = LoadPlcSet(plcs, 20, 8, 0, 0);
        services = new PlcTagServices(plcs);
        SetTagPlcInfo(services);
        SetTagAddressService(services);
        path = PrivateTempFolder() + "bench.mtd";
        rawPath = PrivateTempFolder() + "raw.mtd";
        Build();
        TagDatabase tags{ProjectTags()};
        saved = TagFile(ProjectTags()).SaveTagDatabase(path).Ok();
        ReadWholeFile(path, bytes);
        // The PLC tags' addresses, as the load hands them to the plug-in.
        for (const auto& tag : ProjectTags())
            if (tag->kind == TAG_KIND_PLC1)
                plcAddresses.push_back({tag->addressBytes, tag->dataType == DISCRETE});
    }

    void Build() { FillBenchTagDatabase(); }

    PlcDetailsList* plcs = nullptr;
    PlcTagServices* services = nullptr;
    bool loaded = false;
    bool saved = false;
    std::string path;
    std::string rawPath;
    std::string bytes;
    std::vector<std::pair<std::vector<uint8_t>, bool>> plcAddresses;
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
    ModelResult report;
    TagFile(ProjectTags()).LoadTagDatabase(s.path, false, nullptr, report);
    for (auto _ : state)
        benchmark::DoNotOptimize(TagFile(ProjectTags()).SaveTagDatabase(s.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void BM_LoadTagDatabase(benchmark::State& state) {
    Setup& s = TheSetup();
    TagDatabase tags{ProjectTags()};
    for (auto _ : state) {
        ModelResult report;
        benchmark::DoNotOptimize(TagFile(ProjectTags()).LoadTagDatabase(s.path, false, nullptr, report));
    }
    state.counters["tags"] = static_cast<double>(ProjectTags().size());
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

// What a load cannot avoid: reading the file's bytes, and one call of the plug-in's
// ReBuildAddress per PLC tag through a function pointer bound once.
void BM_RawReadAndRebuildAddresses(benchmark::State& state) {
    Setup& s = TheSetup();
    const PlcDetails* plc = s.plcs ? s.plcs->GetPlc(1) : nullptr;
    auto rebuild = plc ? BindExport<PFN_ReBuildAddress>(plc->GetModule(), "ReBuildAddress")
                       : nullptr;
    if (!s.loaded || !rebuild) {
        state.SkipWithError("Dogwood did not load");
        return;
    }
    std::string bytes;
    size_t rebuilt = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWholeFile(s.path, bytes));
        rebuilt = 0;
        for (auto& [address, discrete] : s.plcAddresses) {
            PLC_ADDRESS_INFO info{};
            info.addressBytes = address.data();
            info.bitFlag = discrete ? 1 : 0;
            char text[PLC_ADDRESS_TEXT_SIZE];
            rebuilt += rebuild(&info, text, "error") ? 1 : 0;
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["rebuilt"] = static_cast<double>(rebuilt);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void BM_SortByAddress(benchmark::State& state) {
    Setup& s = TheSetup();
    TagDatabase tags{ProjectTags()};
    ModelResult report;
    TagFile(ProjectTags()).LoadTagDatabase(s.path, false, nullptr, report);
    std::mt19937 random(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(ProjectTags().begin(), ProjectTags().end(), random);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tags.SortTags("TagAddress", false, true));
    }
}

// A copy of the whole database as the Tag Database dialog and the sheets make their working
// copies, and freeing such a copy as a dialog's close does: one of the two is timed.
void CopyAndFreeTagList(benchmark::State& state, bool timeTheCopy) {
    Setup& s = TheSetup();
    TagDatabase tags{ProjectTags()};
    ModelResult report;
    TagFile(ProjectTags()).LoadTagDatabase(s.path, false, nullptr, report);
    TagPtrList copy;
    for (auto _ : state) {
        if (!timeTheCopy)
            state.PauseTiming();
        CopyTagList(ProjectTags(), copy);
        benchmark::DoNotOptimize(copy.data());
        if (timeTheCopy)
            state.PauseTiming();
        else
            state.ResumeTiming();
        DeleteAllTags(copy);
        benchmark::DoNotOptimize(copy.data());
        if (timeTheCopy)
            state.ResumeTiming();
    }
    state.counters["tags"] = static_cast<double>(ProjectTags().size());
}

void BM_CopyTagList(benchmark::State& state) { CopyAndFreeTagList(state, true); }
void BM_FreeTagList(benchmark::State& state) { CopyAndFreeTagList(state, false); }

} // namespace

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTagDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadAndRebuildAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTagDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByAddress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTagList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTagList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
