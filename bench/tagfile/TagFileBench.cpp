// A 30,000-tag database (10,000 internal, 15,000 Dogwood PLC tags, 5,000 expressions):
// save, load and sort by address, against the raw write and read of the file's bytes.
#include "AppGlobals.h"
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

    void Build() {
        DeleteAllTags(g_TagDatabase);
        uint32_t index = 1;
        for (int i = 0; i < 10000; ++i) {
            auto tag = std::make_unique<CTagList>();
            tag->kind = TAG_KIND_INTERNAL;
            tag->index = index++;
            tag->name = "INTERNAL_" + std::to_string(i);
            tag->dataType = static_cast<uint8_t>(i % 11);
            tag->hasInitialValue = i % 2;
            g_TagDatabase.push_back(std::move(tag));
        }
        for (int i = 0; i < 15000; ++i) {
            auto tag = std::make_unique<CTagList>();
            tag->kind = TAG_KIND_PLC1;
            tag->index = index++;
            tag->name = "PLC_" + std::to_string(i);
            const bool coil = i % 3 == 0;
            tag->dataType = coil ? DISCRETE : UNSIGNED_INT_16;
            const uint32_t offset = static_cast<uint32_t>((i * 7919) % 65535);
            tag->SetAddressBytes(5, nullptr);
            tag->addressBytes = {uint8_t(i % 2 ? 1 : 2), uint8_t(coil ? 0 : 3),
                                 uint8_t(offset >> 8), uint8_t(offset & 0xFF), 255};
            g_TagDatabase.push_back(std::move(tag));
        }
        for (int i = 0; i < 5000; ++i) {
            auto tag = std::make_unique<CTagList>();
            tag->kind = TAG_KIND_EXPRESSION;
            tag->index = index++;
            tag->name = "EXPR_" + std::to_string(i);
            tag->dataType = SIGNED_INT_32;
            tag->tokens.resize(5);
            tag->tokens[0].code = TOK_TAG;
            tag->tokens[0].value = 1 + i;
            tag->tokens[1].code = TOK_ADD;
            tag->tokens[2].code = TOK_TAG;
            tag->tokens[2].value = 10001 + i;
            tag->tokens[3].code = TOK_MUL;
            tag->tokens[4].code = TOK_DEC16;
            SetConstantValue(tag->tokens[4], 3);
            tag->noDestination = i % 2;
            tag->destinationIndex = i % 2 ? 0 : 2 + i;
            g_TagDatabase.push_back(std::move(tag));
        }
    }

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
