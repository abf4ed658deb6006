// A full-size project (65,000 messages, 30,000 tags of the Dogwood plug-in) saved and opened
// through the application's lifecycle, against writing and reading the same files raw.
#include "AppGlobals.h"
#include "AppServices.h"
#include "BenchTagDatabase.h"
#include "FileUtil.h"
#include "GlowrailApp.h"
#include "MessageBox.h"
#include "PlcDllRegistry.h"
#include "PlcTagServices.h"
#include "QtBenchMain.h"
#include "StandInStartDialog.h"
#include "TagDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string DogwoodName() {
    for (const PLC_DLL_LIST& e : g_PlcDllRegistry.GetEntries())
        if (e.dllPath.find("Dogwood") != std::string::npos)
            return e.plcName;
    return {};
}

struct Setup {
    Setup() {
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        root = PrivateTempFolder() + "bench-project/";
        fs::remove_all(root);
        fs::create_directories(root + "tmp");
        g_strTempFolder = root + "tmp/";
        g_strProjectFolder = root;
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        theApp.SetSettingsFile(root + "settings.conf");
        InstallPlcTagServices();
        lcm = root + "big.lcm";
        StartDialogResult choice;
        ok = PrepareStartChoice(lcm, DogwoodName(), choice) && theApp.OpenStartChoice(choice);
        if (!ok)
            return;
        FillBenchTagDatabase();
        for (int n = 1; n <= 65000; ++n) {
            CBZMsg m;
            m.number = static_cast<uint16_t>(n);
            m.triggerTag = 1 + n % 10000;
            m.activeLine.SetText("Message number " + std::to_string(n) + " on line one");
            m.inactiveLine.SetText("Inactive " + std::to_string(n));
            theApp.Project().Messages().Add(m);
        }
        ok = theApp.SaveProject();
        for (const auto& e : fs::directory_iterator(fs::path(g_strProjectPath).parent_path())) {
            std::string bytes;
            ReadWholeFile(e.path().string(), bytes);
            files.push_back(bytes);
            totalBytes += bytes.size();
        }
        std::string packed;
        ReadWholeFile(lcm, packed);
        files.push_back(packed);
        totalBytes += packed.size();
    }

    std::string root, lcm;
    bool ok = false;
    std::vector<std::string> files; // the working files and the packed file
    size_t totalBytes = 0;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_SaveProject(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(theApp.SaveProject());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

void BM_OpenProject(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        theApp.Project().Changes().Clear();
        theApp.CloseProject();
        StartDialogResult choice;
        benchmark::DoNotOptimize(PrepareStartChoice(s.lcm, "", choice) &&
                                 theApp.OpenStartChoice(choice));
    }
    state.counters["messages"] = theApp.Project().Messages().GetCount();
    state.counters["tags"] = static_cast<double>(g_TagDatabase.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

void BM_RawWriteSameBytes(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        for (size_t i = 0; i < s.files.size(); ++i)
            benchmark::DoNotOptimize(
                WriteFileAtomic(s.root + "raw" + std::to_string(i), s.files[i]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

void BM_RawReadSameBytes(benchmark::State& state) {
    Setup& s = TheSetup();
    std::string bytes;
    for (auto _ : state)
        for (size_t i = 0; i < s.files.size(); ++i)
            benchmark::DoNotOptimize(ReadWholeFile(s.root + "raw" + std::to_string(i), bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

} // namespace

BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
